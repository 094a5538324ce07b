// The hunter clone beside the player: its definition, the cycle of attack
// kinds (one axe and three combos, the running sum reaching the draw), the
// band of 400 to 700 units, the grab that turns an axe into a combo, the
// combo's opening and its chaining through "TryToAttack". The clone fights
// the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>

#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/enemies/varen/AIVarenAIComponent.h"
#include "game/components/enemies/varen/AIVarenChaseState.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/grab/GrabComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/varen/VarenTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using EKind = CAIVarenChaseState::EVarenAttack;

// Seeds spread over the generator's range (small seeds all start with small draws).
uint32_t Seed(uint32_t uIndex) { return uIndex * 2654435761u; }

// The first draw in [0, 1] after the seed.
float FirstFraction(uint32_t uSeed) {
    // Seeds the shared generator and uses up its first draw, so a caller must seed again with the
    // same value before the tested code can see that draw. The low 15 bits are divided by 32767,
    // which makes both 0 and 1 possible results.
    base::math::SRand(uSeed);
    return static_cast<float>(base::math::Rand() & 0x7FFF) / 32767.0f;
}

// A seed whose first draw is the largest value, 32767.
uint32_t SeedOfLargestDraw() {
    // Tries the seeds from 0 upwards until one gives 0x7FFF. The search leaves the generator past
    // that draw, so the returned seed has to be set again before use.
    for (uint32_t uSeed = 0;; ++uSeed) {
        base::math::SRand(uSeed);
        if ((base::math::Rand() & 0x7FFF) == 0x7FFF) return uSeed;
    }
}

// A kind enters the cycle when it is launched, not when it is chosen. Launch() is therefore the
// way to fill a cycle, and calling ChooseVarenAttack() alone leaves it as it was, unless nothing
// is eligible any more.
class AIVarenTest : public VarenWorld {
protected:
    // Launches the kind as the chase's launch mode does (the update in mode 2).
    void Launch(CAIVarenAIComponent* pAI, int32_t iKind) {
        CAIVarenChaseState* pChase = ChaseOf(pAI);
        // Mode and pending kind must both be set before the update, which reads them to start the
        // attack and record its kind.
        pChase->SetMode(CAIChaseState::E_MODE_LAUNCH);
        pChase->SetPendingAttack(iKind);
        pAI->Update(0.1f);
        // Back to the resting action, so that the next launch starts from rest and not from the
        // middle of this strike.
        Play(pAI->GetOwner(), "relax");
    }
    static int32_t Count(const CAIVarenChaseState* pChase, int32_t iKind) {
        int32_t iCount = 0;
        for (const int32_t i : pChase->GetAttackKinds()) iCount += i == iKind ? 1 : 0;
        return iCount;
    }
};

TEST_F(AIVarenTest, TheDefinitionStaysOutOfTheTeamAndLeavesItsAttacksToTheClone) {
    EXPECT_FALSE(m_pCloneDef->m_bJoinsTeam);
    EXPECT_FLOAT_EQ(m_pCloneDef->m_fTimeToChangeDirection, 0.0f);
    EXPECT_STREQ(m_pCloneDef->m_sChaseStateClass.CStr(), "CAIVarenChaseState");
    ASSERT_EQ(m_pCloneDef->GetPresetCount(), 1);
    const CEnemyPreset* pPreset = m_pCloneDef->GetPreset(0);
    // One sum stands for three checks: as long as no probability is negative, it is 0 only when
    // all three are.
    EXPECT_FLOAT_EQ(pPreset->m_fReactProbability + pPreset->m_fBlockProbability + pPreset->m_fDodgeProbability, 0.0f);
    const char* const kExpected[][2] = {{"ATTACK_D", "attack_d"},
                                        {"ATTACK_W", "attack_w"},
                                        {"ATTACK_D_RAISE", "attack_d_raise"},
                                        {"ATTACK_W_RAISE", "attack_w_raise"},
                                        {"JUMP", "jumpinit"},
                                        {"THROWAXE", "throwaxeinit"}};
    // Stops the test on a wrong count, because the loop below indexes the six expected rows with
    // i.
    ASSERT_EQ(m_pCloneDef->GetAttacks().GetCount(), 6);
    int32_t i = 0;
    for (const CAttackDefinition* pAttack : m_pCloneDef->GetAttacks()) {
        EXPECT_STREQ(pAttack->m_sName.CStr(), kExpected[i][0]);
        EXPECT_STREQ(pAttack->m_sAnimation.CStr(), kExpected[i][1]);
        ASSERT_EQ(pAttack->GetPresetCount(), 1);
        // The attacks are listed with their animations, but the only preset of each is switched
        // off.
        EXPECT_FALSE(pAttack->GetPreset(0)->m_bEnabled) << kExpected[i][0];
        ++i;
    }
    CAIVarenAIComponent* pAI = Clone(600.0f);
    ASSERT_NE(ChaseOf(pAI), nullptr);
    EXPECT_STREQ(ChaseOf(pAI)->GetName().CStr(), "CHASE");
    // The weights are also the target shares of a cycle of four: 0.25 is one axe, 0.75 is three
    // combos.
    EXPECT_FLOAT_EQ(ChaseOf(pAI)->GetAttackWeight(EKind::E_VAREN_THROW_AXE), 0.25f);
    EXPECT_FLOAT_EQ(ChaseOf(pAI)->GetAttackWeight(EKind::E_VAREN_COMBO), 0.75f);
}

// Nothing is launched in the loop, so the cycle stays empty and each of the 400 rounds is a first
// choice with both kinds eligible.
TEST_F(AIVarenTest, AFreshCycleThrowsTheAxeForDrawsUpToAQuarter) {
    CAIVarenChaseState* pChase = ChaseOf(Clone(600.0f));
    int32_t iAxes = 0;
    for (uint32_t uSeed = 1; uSeed <= 400; ++uSeed) {
        const float fDraw = FirstFraction(Seed(uSeed));
        // Replays the seed that FirstFraction() has just used, so the choice gets exactly the draw
        // in fDraw.
        base::math::SRand(Seed(uSeed));
        // A kind still waiting from the last round would block the new choice.
        pChase->SetPendingAttack(EKind::E_VAREN_NONE);
        pChase->ChooseVarenAttack();
        // The axe's weight comes first in the running sum and the sum only has to reach the draw,
        // so exactly 0.25 is still an axe. A draw of 0.26 goes on to the combo.
        const int32_t iExpected = fDraw <= 0.25f ? EKind::E_VAREN_THROW_AXE : EKind::E_VAREN_COMBO;
        ASSERT_EQ(pChase->GetPendingAttack(), iExpected) << "seed " << uSeed;
        iAxes += iExpected == EKind::E_VAREN_THROW_AXE ? 1 : 0;
    }
    // About 100 axes are expected from 400 draws. The wide bounds catch seeds that bunch up on one
    // side, with which the loop above would test only one kind.
    EXPECT_GT(iAxes, 60);
    EXPECT_LT(iAxes, 140);
    // Nothing is chosen while the delay runs or a kind waits.
    pChase->SetPendingAttack(EKind::E_VAREN_NONE);
    // Nothing is pending at this point, so it is the delay alone that holds the choice back.
    pChase->SetAttackDelay(0.5f);
    pChase->ChooseVarenAttack();
    EXPECT_EQ(pChase->GetPendingAttack(), EKind::E_VAREN_NONE);
}

TEST_F(AIVarenTest, ACycleHoldsOneAxeAndThreeCombosThenStartsAgain) {
    CAIVarenAIComponent* pAI = Clone(600.0f);
    CAIVarenChaseState* pChase = ChaseOf(pAI);
    Launch(pAI, EKind::E_VAREN_THROW_AXE);
    ASSERT_EQ(Count(pChase, EKind::E_VAREN_THROW_AXE), 1);
    // One axe of four is a share of 0.25, not below the weight: only the combo is left, even for
    // the largest draw (0.75 reaches the sum 0.75; a strict "below" would pick nothing).
    const uint32_t uLargest = SeedOfLargestDraw();
    // Before each pass the combos hold 0, 1 and 2 of the four places, shares of 0, 0.25 and 0.5,
    // all below 0.75. After the third pass the share is 0.75 and the combo is no longer eligible
    // either.
    for (int32_t iCombo = 0; iCombo < 3; ++iCombo) {
        base::math::SRand(uLargest);
        // A running delay would stop the choice, so it is cleared before each one.
        pChase->SetAttackDelay(0.0f);
        pChase->ChooseVarenAttack();
        ASSERT_EQ(pChase->GetPendingAttack(), EKind::E_VAREN_COMBO) << iCombo;
        Launch(pAI, EKind::E_VAREN_COMBO);
    }
    EXPECT_EQ(pChase->GetAttackKinds().GetCount(), 4);
    // Nothing is eligible: the cycle is emptied and nothing is pending.
    pChase->SetAttackDelay(0.0f);
    // The call that finds the cycle full only empties it. The choice itself comes with the next
    // call, so a caller must expect one round without a pending kind.
    pChase->ChooseVarenAttack();
    EXPECT_EQ(pChase->GetPendingAttack(), EKind::E_VAREN_NONE);
    EXPECT_TRUE(pChase->GetAttackKinds().IsEmpty());
    pChase->ChooseVarenAttack();
    // The generator is not seeded again here and both kinds are eligible once more, so either of
    // them is right.
    EXPECT_NE(pChase->GetPendingAttack(), EKind::E_VAREN_NONE);
}

// The hero stands at x 0, so the clone's x is its distance. Half a unit outside either edge is
// enough to keep it approaching.
TEST_F(AIVarenTest, TheBandIs400To700AndBothEdgesAreInside) {
    struct SCase {
        float fX;
        bool bAttacks;
    } const cases[] = {{700.0f, true}, {400.0f, true}, {550.0f, true}, {700.5f, false}, {399.5f, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fX);
        // Rebuilds the world for each case, so no clone, cycle or mode is left from the one
        // before. The pair keeps the framework's own calls balanced: its SetUp() is closed by the
        // first TearDown() here, and its final TearDown() closes the last SetUp().
        TearDown();
        SetUp();
        CAIVarenAIComponent* pAI = Clone(c.fX);
        CAIVarenChaseState* pChase = ChaseOf(pAI);
        pAI->Update(0.1f);
        EXPECT_FLOAT_EQ(pChase->GetBandNear(), 400.0f);
        EXPECT_FLOAT_EQ(pChase->GetBandFar(), 700.0f);
        if (c.bAttacks) {
            // A single update carries the clone inside the band from choosing through launching to
            // the attacking mode.
            EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING);
            EXPECT_EQ(pChase->GetAttackKinds().GetCount(), 1);
            // The draw decides between the axe and a combo, so the check is only that some strike
            // has begun.
            EXPECT_NE(Action(pAI->GetOwner()), "relax");
        } else {
            EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_APPROACH);
            EXPECT_TRUE(pChase->GetAttackKinds().IsEmpty());
        }
    }
}

TEST_F(AIVarenTest, AfterAnAttackTheCloneWaitsASecondAndWithoutATargetItStands) {
    CAIVarenAIComponent* pAI = Clone(600.0f);
    CAIVarenChaseState* pChase = ChaseOf(pAI);
    pAI->Update(0.1f);
    ASSERT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_ATTACKING);
    // Ends the attack by hand: the strike's action is replaced and the attack component cleared,
    // so that the next update finds the attack over and moves to the hold mode.
    Play(pAI->GetOwner(), "relax");
    CAttackComponent::From(pAI->GetAttack())->ClearAttackState();
    pAI->Update(0.1f);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
    EXPECT_FLOAT_EQ(pChase->GetAttackDelay(), 1.0f);
    // Half a second off the delay of 1.0 leaves 0.5, and while any of it remains no new kind is
    // chosen.
    pAI->Update(0.5f);
    EXPECT_EQ(pChase->GetPendingAttack(), EKind::E_VAREN_NONE);
    EXPECT_EQ(pChase->GetMode(), CAIChaseState::E_MODE_HOLD);
    EXPECT_NEAR(pChase->GetAttackDelay(), 0.5f, 1e-5f);

    // The player gone: no target, no speed.
    CAIVarenAIComponent* pOther = Clone(300.0f);
    m_pManager->DestroyEntity(m_pPlayer);
    // The entity is destroyed, so the fixture's pointer to it is cleared as well.
    m_pPlayer = nullptr;
    pOther->Update(0.1f);
    EXPECT_FLOAT_EQ(ChaseOf(pOther)->GetSpeedFactor(), 0.0f);
}

TEST_F(AIVarenTest, AGrabbedTargetTurnsAPendingAxeIntoACombo) {
    CAIVarenAIComponent* pAI = Clone(600.0f);
    CAIVarenChaseState* pChase = ChaseOf(pAI);
    // The grab component sits on the player, since it is the target's grab that matters to the
    // clone.
    auto* pGrab = Add<CGrabComponent>(m_pPlayer, "GRAB");
    pGrab->SetEnabled(true);
    pChase->SetPendingAttack(EKind::E_VAREN_THROW_AXE);
    // The launch succeeds, but the pending kind is rewritten on the way: the chase goes in with a
    // combo instead of throwing.
    EXPECT_TRUE(pChase->TryLaunchAttack());
    EXPECT_EQ(pChase->GetPendingAttack(), EKind::E_VAREN_COMBO);
    // The combo's opening depends on a draw, so the test only rules out the throw.
    EXPECT_NE(Action(pAI->GetOwner()), "throwaxeinit");
    // Not grabbing: the axe is thrown; in the air nothing is thrown but it still counts.
    pGrab->SetEnabled(false);
    pChase->SetPendingAttack(EKind::E_VAREN_THROW_AXE);
    Play(pAI->GetOwner(), "relax");
    EXPECT_TRUE(pChase->TryLaunchAttack());
    EXPECT_EQ(Action(pAI->GetOwner()), "throwaxeinit");
    Play(pAI->GetOwner(), "relax");
    pAI->GetMovement()->SetAirborne(true);
    // True here means that the pending kind was handled, not that a strike began: the action stays
    // at relax. Only the call with no pending kind, at the end, returns false.
    EXPECT_TRUE(pChase->TryLaunchAttack());
    EXPECT_EQ(Action(pAI->GetOwner()), "relax");
    pChase->SetPendingAttack(EKind::E_VAREN_NONE);
    EXPECT_FALSE(pChase->TryLaunchAttack());
}

// The same seed is set twice for each try, once to learn the draw and once for StartCombo(), so
// the opening can be predicted from the draw.
TEST_F(AIVarenTest, ACombosOpeningFollowsTheDrawAndTheTargetsHeight) {
    CAIVarenAIComponent* pAI = Clone(600.0f);
    for (const bool bAbove : {true, false}) {
        // 41 counts as above and 40 does not, so the limit itself belongs to the low case.
        m_pPlayer->StorePosition(CVector3D(0.0f, bAbove ? 41.0f : 40.0f, 0.0f));
        for (uint32_t uSeed = 1; uSeed <= 60; ++uSeed) {
            const float fDraw = FirstFraction(Seed(uSeed));
            // Above, the jump takes the draws below 0.7 and the two strikes share the rest in
            // halves of 0.15. A draw of 0.6 gives the jump above but attack_w below, where the
            // split is at 0.5.
            const char* szExpected = bAbove ? (fDraw < 0.7f ? "jumpinit" : (fDraw < 0.85f ? "attack_d" : "attack_w"))
                                            : (fDraw < 0.5f ? "attack_d" : "attack_w");
            Play(pAI->GetOwner(), "relax");
            base::math::SRand(Seed(uSeed));
            pAI->StartCombo();
            ASSERT_EQ(Action(pAI->GetOwner()), szExpected) << "seed " << uSeed << " above " << bAbove;
        }
    }
    // Pushed or airborne: no opening.
    Play(pAI->GetOwner(), "relax");
    // The clone is at relax and on the ground, so the push alone is what stops the opening.
    pAI->GetMovement()->SetImpulseVelocity(CVector3D(100.0f, 0.0f, 0.0f));
    pAI->StartCombo();
    EXPECT_EQ(Action(pAI->GetOwner()), "relax");
}

// The next strike follows from the current action, the target's height and whether the clone is in
// the air. For example, attack_dd goes on to attack_ddd against a low target but to attack_d_raise
// against one above. A row whose next action equals its current one expects no chaining.
TEST_F(AIVarenTest, TryToAttackChainsTheComboByTheCurrentAction) {
    struct SCase {
        const char* szAction;
        bool bAbove;
        bool bAirborne;
        const char* szNext;
    } const cases[] = {
        {"attack_d", false, false, "attack_dd"},
        {"attack_dd", false, false, "attack_ddd"},
        {"attack_dd", true, false, "attack_d_raise"},
        {"jumpinit", true, false, "attack_air_d"},
        {"attack_d_raise", false, false, "attack_gdinit"},
        {"attack_w", true, false, "attack_w_raise"},
        {"attack_ww", false, false, "attack_www"},
        {"attack_w_raise", true, false, "attack_air_w"},
        {"attack_air_d", true, true, "attack_air_dd"},
        {"attack_air_ww", true, true, "attack_air_www"},
        // The air strikes on the ground, and an action that is no strike, chain nothing.
        {"attack_air_w", true, false, "attack_air_w"},
        {"attack_air_dd", false, false, "attack_air_dd"},
        {"attack_ddd", true, false, "attack_ddd"},
    };
    CAIVarenAIComponent* pAI = Clone(600.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szAction);
        m_pPlayer->StorePosition(CVector3D(0.0f, c.bAbove ? 100.0f : 0.0f, 0.0f));
        // One clone runs through all the rows, so height, air state and action are set afresh each
        // time; a leftover from the row before would change the branch taken.
        pAI->GetMovement()->SetAirborne(c.bAirborne);
        Play(pAI->GetOwner(), c.szAction);
        pAI->TryToAttack();
        EXPECT_EQ(Action(pAI->GetOwner()), c.szNext);
    }
    // In the air against a target not above, the ground strike comes for draws below 0.8.
    m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 0.0f));
    // The last row left the clone on the ground, where an air strike chains nothing.
    pAI->GetMovement()->SetAirborne(true);
    for (uint32_t uSeed = 1; uSeed <= 40; ++uSeed) {
        const float fDraw = FirstFraction(Seed(uSeed));
        Play(pAI->GetOwner(), "attack_air_w");
        base::math::SRand(Seed(uSeed));
        pAI->TryToAttack();
        // Draws of 0.8 and more leave the current air strike playing, so the unchanged action is
        // the expected result there.
        ASSERT_EQ(Action(pAI->GetOwner()), fDraw < 0.8f ? "attack_gwinit" : "attack_air_w") << uSeed;
    }
}

TEST_F(AIVarenTest, TheScriptMethodTryToAttackTakesNoArguments) {
    CAIVarenAIComponent* pAI = Clone(600.0f);
    CScriptMethodResults results(L);
    const CRntString sName("TryToAttack");
    // A null argument pointer counts as an empty list, just like the default-built arguments
    // further down.
    EXPECT_TRUE(pAI->CallScriptMethod(sName, nullptr, results));
    Play(pAI->GetOwner(), "attack_d");
    SScriptCallArgs wrong;
    // One type letter in the first place stands for one argument. The call must then be refused
    // before anything runs, which the unchanged attack_d confirms.
    wrong.m_szLetters[0] = 's';
    EXPECT_FALSE(pAI->CallScriptMethod(sName, &wrong, results));
    EXPECT_EQ(Action(pAI->GetOwner()), "attack_d");
    SScriptCallArgs none;
    EXPECT_TRUE(pAI->CallScriptMethod(sName, &none, results));
    EXPECT_EQ(Action(pAI->GetOwner()), "attack_dd");
    // The whole name has to match; a longer name that merely begins with the method's is refused.
    EXPECT_FALSE(pAI->CallScriptMethod(CRntString("TryToAttackNow"), &none, results));
}

}  // namespace
