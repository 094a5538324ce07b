// The Quillane states: the opening, the order of attacks by stage, the placing
// beside the target, the following underground, the hits, dives and stuns of
// the attack substates, the dive on a pending stage change, the next wait and
// the way to CRAZY and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/quillane/AIQuillaneState.h"
#include "game/components/enemies/quillane/AIQuillaneState_Attack.h"
#include "game/components/enemies/quillane/AIQuillaneState_Charge.h"
#include "game/components/enemies/quillane/AIQuillaneState_Underground.h"
#include "game/components/enemies/quillane/QuillaneAIComponent.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/quillane/QuillaneTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Adds readers for the substate machine on top of the shared world. Current, Var and IntVar go
// through Sub() and so through Top(), which expects QUILLANE to be the current top state: call
// Engage first, and do not use them while CRAZY is current.
class QuillaneStates : public QuillaneWorld {
protected:
    // The current substate's name.
    std::string Current() const {
        // Before any substate is current the name is the empty string, so a comparison fails
        // cleanly instead of reading through null.
        CBaseState* pState = Sub().GetCurrentState();
        return pState != nullptr ? pState->GetName().CStr() : "";
    }
    float Var(const char* szName) const { return quillane::GetFloat(Sub(), szName); }
    int32_t IntVar(const char* szName) const { return quillane::GetInt(Sub(), szName); }
    bool ChargeBounding() {
        bool bOn = false;
        // The section is dereferenced unchecked, so "QUILLANE" must already exist on the game's
        // blackboard when this is called.
        CGameManager::Get()
            .GetGameBlackboard()
            .GetSection(CRntString("QUILLANE"))
            ->GetBool(CRntString("charge_bounding"), bOn);
        return bOn;
    }
    // Her first update: QUILLANE becomes current.
    void Engage() {
        m_pAI->Update(0.1f);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(Top(), nullptr);
    }
};

TEST_F(QuillaneStates, TheFightOpensWithStabBWhereSheStands) {
    Boss(-300.0f);
    Engage();
    m_pAI->Update(0.1f);
    EXPECT_EQ(Current(), "QUILLANE_INITIAL");
    // The fixture starts her at 1.57, so the narrow tolerance matters: 1.5707964 is about 0.0008
    // away, and she passes only if she really turned.
    EXPECT_NEAR(m_pBoss->GetDirection().y, 1.5707964f, 1e-6f) << "she turns toward the target";
    m_pAI->Update(0.1f);
    EXPECT_EQ(Current(), "QUILLANE_STAB");
    const CAIAttackComponent* pAttack = CAIAttackComponent::From(m_pAI->GetAttack());
    ASSERT_NE(pAttack->GetCurrentAttackDefinition(), nullptr);
    EXPECT_STREQ(pAttack->GetCurrentAttackDefinition()->m_sName.CStr(), "STAB_B");
    EXPECT_EQ(Action(), "attackstab");
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -300.0f);
    // The opening stab already counts as one attack in the variable that the later choice works
    // with.
    EXPECT_EQ(IntVar(quillane::kNumAttacks), 1);
    EXPECT_FLOAT_EQ(Var(quillane::kTimeToAttack), 2.0f);
    EXPECT_EQ(quillane::GetString(Sub(), quillane::kSelectedAttack), CRntString(""));
    EXPECT_EQ(Calls(), "OnStartStabAttack:Boss01,STAB_B");

    // The dive ends the run; STAB_B's stage-0 preset is off and keeps 2.5 and 5.0.
    End("immersion");
    m_pAI->Update(0.1f);
    EXPECT_EQ(Current(), "QUILLANE_UNDERGROUND");
    // The range is the minimum plus a time between minimum and maximum: 2.5 + 2.5 = 5.0 at the
    // least and 2.5 + 5.0 = 7.5 at the most.
    EXPECT_GE(Var(quillane::kTimeToAttack), 5.0f);
    EXPECT_LE(Var(quillane::kTimeToAttack), 7.5f);
}

TEST_F(QuillaneStates, TheAttacksComeInTheOrderOfTheStage) {
    // Each letter is the first of an attack's name: C for a charge, S for a stab, G for the grab.
    // Stage 1 repeats three charges and a stab. Stage 2 starts over after fifteen attacks, so its
    // last six letters equal its first six.
    const struct {
        int32_t iStage;
        const char* szOrder;
    } cases[] = {
        {1, "CCCSCCCSCCCS"},
        {2, "GCSSGGCSCGGGCSCGCSSGG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iStage);
        // Every case needs an untouched world, so the fixture is taken down and built again by
        // hand. The world gtest made goes unused, and gtest takes down the last one.
        TearDown();
        SetUp();
        // No attack component: nothing launches, so only the choice runs. Grabs are forbidden to
        // the query, so each one is chosen without it.
        Boss(-300.0f, false);
        m_pAI->AddForbidenAttack(CRntString("GRAB"));
        m_pAI->ApplyBehaviorPreset(c.iStage, true);
        Engage();
        m_pAI->Update(0.1f);
        m_pAI->Update(0.1f);
        // The opening stab has to be over before the recording starts; it is not part of the
        // expected order.
        ASSERT_EQ(Current(), "QUILLANE_STAB");
        std::string sOrder;
        for (size_t i = 0; i < std::string(c.szOrder).size(); ++i) {
            End("immersion");
            m_pAI->Update(0.1f);
            ASSERT_EQ(Current(), "QUILLANE_UNDERGROUND");
            // Steps of a whole second run through the wait and the delay before she rises. The
            // limit of 20 is well above the longest wait seen here, 7.5 seconds, and keeps a boss
            // who never rises from hanging the test.
            for (int iUpdate = 0; iUpdate < 20 && Current() == "QUILLANE_UNDERGROUND"; ++iUpdate) m_pAI->Update(1.0f);
            auto* pRun = static_cast<CAIQuillaneState_Attack*>(Sub().GetCurrentState());
            ASSERT_NE(pRun->GetCurrentAttack(), nullptr) << Current();
            sOrder += pRun->GetCurrentAttack()->m_sName.CStr()[0];
        }
        EXPECT_EQ(sOrder, c.szOrder);
    }
}

TEST_F(QuillaneStates, WithoutAFittingCandidateSheStaysAndTriesAgainEachUpdate) {
    Boss(-300.0f);
    // CHARGE_C and CHARGE_D are the only charges enabled in stage 1. With both forbidden, the
    // charge that opens the stage has no candidate.
    m_pAI->AddForbidenAttack(CRntString("CHARGE_C"));
    m_pAI->AddForbidenAttack(CRntString("CHARGE_D"));
    m_pAI->ApplyBehaviorPreset(1, true);
    Engage();
    // A wait of zero makes her choose in the first update underground instead of after a pause.
    quillane::SetFloat(Sub(), quillane::kTimeToAttack, 0.0f);
    auto* pUnderground = static_cast<CAIQuillaneState_Underground*>(Use("CAIQuillaneState_Underground"));
    for (int i = 0; i < 3; ++i) {
        m_pAI->Update(0.5f);
        EXPECT_EQ(pUnderground->GetSelectedAttack(), nullptr) << "stage 1 opens with a charge";
        // Half a second passes in each update, yet the delay stays at 0.2: it does not run down
        // while no attack is selected.
        EXPECT_FLOAT_EQ(pUnderground->GetEmergeDelay(), 0.2f);
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -300.0f);
        EXPECT_EQ(Current(), "QUILLANE_UNDERGROUND");
    }
    EXPECT_EQ(IntVar(quillane::kNumAttacks), 0) << "the new stage's 4 was reset";
    // Lifting one ban is enough, and the very next update selects that charge. The failed tries
    // have left nothing behind that blocks her.
    m_pAI->RemoveForbidenAttack(CRntString("CHARGE_D"));
    m_pAI->Update(0.5f);
    ASSERT_NE(pUnderground->GetSelectedAttack(), nullptr);
    EXPECT_STREQ(pUnderground->GetSelectedAttack()->m_sName.CStr(), "CHARGE_D");
}

TEST_F(QuillaneStates, AGrabPlacesHerExactlyTheTwoRadiiBeforeTheTargetOrBehindItAtAWall) {
    // The target stands at x = 0 and the radii are 50 and 20, so she belongs at 70 on the side it
    // faces. The wall at 40 lies between the target and that place, which sends her to -70
    // instead.
    const struct {
        const char* szName;
        float fPlayerYaw;
        float fWall;  // 0: none
        float fX;
    } cases[] = {
        {"facing right", 1.57f, 0.0f, 70.0f},
        {"facing left", -1.57f, 0.0f, -70.0f},
        {"a wall in front", 1.57f, 40.0f, -70.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        TearDown();
        SetUp();
        Boss(-300.0f);
        if (c.fWall != 0.0f) AddWall(c.fWall);
        // The target's z of 5 differs from the 0 she starts with, so the check on z shows that she
        // takes over the target's depth too.
        m_pPlayer->StorePosition(CVector3D(0.0f, 0.0f, 5.0f));
        m_pPlayer->SetDirection(CVector3D(0.0f, c.fPlayerYaw, 0.0f));
        m_pAI->ApplyBehaviorPreset(2, true);
        Engage();
        quillane::SetFloat(Sub(), quillane::kTimeToAttack, 0.0f);
        auto* pUnderground = static_cast<CAIQuillaneState_Underground*>(Use("CAIQuillaneState_Underground"));
        // A single update both selects the grab and places her, and the delay is still whole
        // afterwards.
        m_pAI->Update(0.1f);
        ASSERT_NE(pUnderground->GetSelectedAttack(), nullptr);
        EXPECT_STREQ(pUnderground->GetSelectedAttack()->m_sName.CStr(), "GRAB");
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, c.fX);
        EXPECT_FLOAT_EQ(m_pBoss->GetPosition().z, 5.0f);
        EXPECT_FLOAT_EQ(pUnderground->GetEmergeDelay(), 0.2f);
        // She rises once the delay ran out, with the grab launched at once.
        m_pAI->Update(0.1f);
        EXPECT_EQ(Current(), "QUILLANE_UNDERGROUND");
        // 0.1 and 0.15 make 0.25 seconds, more than the delay of 0.2; after the first 0.1 she
        // still had to be underground.
        m_pAI->Update(0.15f);
        EXPECT_EQ(Current(), "QUILLANE_GRAB");
        EXPECT_EQ(Action(), "grabinit");
    }
}

TEST_F(QuillaneStates, UndergroundSheFollowsTheTargetAlongX) {
    Boss(-300.0f);
    Engage();
    // Ten seconds of wait keep the choice of an attack, and the placing that comes with it, out of
    // the two short updates below. Any movement is then the following itself.
    quillane::SetFloat(Sub(), quillane::kTimeToAttack, 10.0f);
    Use("CAIQuillaneState_Underground");
    // Height and depth get values the target does not have, so copying the whole position would be
    // noticed.
    m_pBoss->StorePosition(CVector3D(-300.0f, 40.0f, 7.0f));
    m_pPlayer->StorePosition(CVector3D(250.0f, 0.0f, 0.0f));
    m_pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -300.0f) << "only while her action is underground";
    Play("underground");
    m_pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, 250.0f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().y, 40.0f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().z, 7.0f);
}

TEST_F(QuillaneStates, LowHitsMakeTheStabDiveAtOnceAfterThreeOrASecondAfterTheLast) {
    // The steps add up around the one-second limit. Two hits: 0.5 + 0.4 = 0.9 is too early, 1.1 is
    // enough. One hit: 0.95 is too early, 1.05 is enough. Three hits dive in the first update
    // after 0.1. A null action ends the case.
    const struct {
        int iHits;
        float afSteps[3];  // updates after the hits
        const char* aszAction[3];
    } cases[] = {
        {3, {0.1f, 0.0f, 0.0f}, {"immersion", nullptr, nullptr}},
        {2, {0.5f, 0.4f, 0.2f}, {"relax", "relax", "immersion"}},
        {1, {0.95f, 0.1f, 0.0f}, {"relax", "immersion", nullptr}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iHits);
        TearDown();
        SetUp();
        Boss(-300.0f);
        Engage();
        Use("CAIQuillaneState_Stab");
        // Front and back impacts alternate, so three hits reach the limit only if both kinds go
        // into the same count.
        for (int i = 0; i < c.iHits; ++i) End(i % 2 == 0 ? "impactlow" : "impactlowback");
        for (int i = 0; i < 3 && c.aszAction[i] != nullptr; ++i) {
            m_pAI->Update(c.afSteps[i]);
            EXPECT_EQ(Action(), c.aszAction[i]) << "update " << i;
        }
    }
}

TEST_F(QuillaneStates, AChargeThatOvershootsFailsStunsFourSecondsAndDives) {
    Boss(-300.0f);
    Engage();
    // Entering the substate is enough to widen her bounds and call the script; both are checked
    // before any update.
    auto* pCharge = static_cast<CAIQuillaneState_Charge*>(Use("CAIQuillaneState_Charge"));
    EXPECT_TRUE(ChargeBounding());
    EXPECT_EQ(Calls(), "OnStartChargeAttack:Boss01");
    m_pAI->Update(0.1f);
    // A negative timer means that no stun has begun. Zero is what it holds after a stun has run
    // out.
    EXPECT_LT(pCharge->GetStunTimer(), 0.0f) << "the target is still ahead";
    // The target is at x = 0, so 101 puts her beyond it in the direction of the charge.
    m_pBoss->StorePosition(CVector3D(101.0f, 0.0f, 0.0f));
    m_pAI->Update(0.1f);
    EXPECT_EQ(Action(), "attackchargefail");
    EXPECT_FLOAT_EQ(pCharge->GetStunTimer(), 4.0f);
    EXPECT_TRUE(ChargeBounding());
    m_pAI->Update(0.1f);
    EXPECT_FALSE(ChargeBounding()) << "from the first stunned update";
    EXPECT_EQ(Action(), "stunned");
    // The 0.1 above and these three seconds make 3.1 of the four, so she is still stunned; the
    // next full second goes past the end.
    for (int i = 0; i < 3; ++i) m_pAI->Update(1.0f);
    EXPECT_EQ(Action(), "stunned");
    m_pAI->Update(1.0f);
    EXPECT_EQ(Action(), "immersion");
    EXPECT_FLOAT_EQ(pCharge->GetStunTimer(), 0.0f);
    End("immersion");
    m_pAI->Update(0.1f);
    EXPECT_EQ(Current(), "QUILLANE_UNDERGROUND");
    // The end call comes once, by the time the dive has brought her underground, and pairs with
    // the start call.
    EXPECT_EQ(Calls(), "OnStartChargeAttack:Boss01;OnEndChargeAttack:Boss01");
}

TEST_F(QuillaneStates, AChargeInStageTwoEndsBeyond1500Travelled) {
    Boss(-300.0f);
    // With the target at 5000 she has not passed it even at 1201, so overshooting cannot be what
    // ends this charge.
    m_pPlayer->StorePosition(CVector3D(5000.0f, 0.0f, 0.0f));
    m_pAI->SetKeepInCombatZone(false);
    m_pAI->ApplyBehaviorPreset(2, true);
    Engage();
    auto* pCharge = static_cast<CAIQuillaneState_Charge*>(Use("CAIQuillaneState_Charge"));
    // From -300 to 1200 is exactly 1500, which does not yet end the charge. One unit more makes
    // 1501 and does.
    m_pBoss->StorePosition(CVector3D(1200.0f, 0.0f, 0.0f));
    m_pAI->Update(0.1f);
    EXPECT_LT(pCharge->GetStunTimer(), 0.0f) << "1500 travelled";
    m_pBoss->StorePosition(CVector3D(1201.0f, 0.0f, 0.0f));
    m_pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(pCharge->GetStunTimer(), 4.0f);
}

TEST_F(QuillaneStates, TheGrabHoldsHerBeforeTheTargetStunsOnAMissAndDivesFromRelaxOnly) {
    Boss(-300.0f);
    Engage();
    // Use skips the choice made underground, so the attack has to be named before the substate is
    // entered.
    quillane::SetString(Sub(), quillane::kSelectedAttack, "GRAB");
    Use("CAIQuillaneState_Grab");
    ASSERT_EQ(Action(), "grabinit");
    // Facing right, she is kept the two radii left of the target (and only moves forward).
    m_pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -70.0f);
    // The place she is held at is still -70. From -20 she would have to go back to reach it, so
    // she stays.
    m_pBoss->StorePosition(CVector3D(-20.0f, 0.0f, 0.0f));
    m_pAI->Update(0.1f);
    EXPECT_FLOAT_EQ(m_pBoss->GetPosition().x, -20.0f) << "the place lies behind her";

    // A miss below stage 2: four seconds of "stunned", then the dive.
    End("grabinit");
    EXPECT_EQ(Action(), "stunned");
    // Three seconds leave her stunned; 1.05 more make 4.05 and pass the limit of four.
    for (int i = 0; i < 3; ++i) m_pAI->Update(1.0f);
    EXPECT_EQ(Action(), "stunned");
    m_pAI->Update(1.05f);
    EXPECT_EQ(Action(), "immersion");

    // A light hit: the dive waits a second, then for "relax".
    Play("grab");
    End("impactlow");
    // The second after the hit has gone by, but "grab" is still playing, and the dive may not cut
    // it off.
    m_pAI->Update(1.1f);
    EXPECT_EQ(Action(), "grab");
    m_pAI->Update(0.1f);
    EXPECT_EQ(Action(), "grab");
    Play("relax");
    m_pAI->Update(0.1f);
    EXPECT_EQ(Action(), "immersion");
}

TEST_F(QuillaneStates, TheNextWaitIsTwiceTheListedTimeAndAStageTwoGrabCutsItToThreeTenths) {
    // Enabled presets have equal bounds, so twice the time is exact: 1.5 gives 3.0 and 2.0 gives
    // 4.0. The stage 2 grab takes three tenths of its 3.0, which is 0.9. The disabled one ranges
    // from 5.0 to 7.5.
    const struct {
        int32_t iStage;
        const char* szAttack;
        const char* szClass;
        float fMin;
        float fMax;
    } cases[] = {
        {2, "GRAB", "CAIQuillaneState_Grab", 0.9f, 0.9f},
        {1, "GRAB", "CAIQuillaneState_Grab", 5.0f, 7.5f},  // its stage-1 preset is off: the defaults
        {1, "STAB_C", "CAIQuillaneState_Stab", 3.0f, 3.0f},
        {0, "STAB_C", "CAIQuillaneState_Stab", 4.0f, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szAttack) + " in stage " + std::to_string(c.iStage));
        TearDown();
        SetUp();
        Boss(-300.0f);
        // She begins in stage 0, so that case needs no preset applied.
        if (c.iStage > 0) m_pAI->ApplyBehaviorPreset(c.iStage, true);
        Engage();
        quillane::SetString(Sub(), quillane::kSelectedAttack, c.szAttack);
        auto* pRun = static_cast<CAIQuillaneState_Attack*>(Use(c.szClass));
        ASSERT_NE(pRun->GetCurrentAttack(), nullptr);
        End("immersion");
        m_pAI->Update(0.1f);
        EXPECT_EQ(Current(), "QUILLANE_UNDERGROUND");
        // The bounds are widened by a ten-thousandth because minimum and maximum coincide in three
        // cases, where rounding alone could fail an exact comparison.
        EXPECT_GE(Var(quillane::kTimeToAttack), c.fMin * 0.9999f);
        EXPECT_LE(Var(quillane::kTimeToAttack), c.fMax * 1.0001f);
    }
}

TEST_F(QuillaneStates, APendingStageChangeShowsAtTheNextDive) {
    for (const char* szClass : {"CAIQuillaneState_Stab", "CAIQuillaneState_Charge", "CAIQuillaneState_Grab"}) {
        SCOPED_TRACE(szClass);
        TearDown();
        SetUp();
        Boss(-300.0f);
        Engage();
        Use(szClass);
        // 70 of 100 is a ratio of 0.7, below stage 1's 0.75 and above stage 2's 0.5.
        m_pLife->ForceLife(70.0f, 100.0f);
        ASSERT_TRUE(m_pAI->SetBehaviorPreset(1, true, true));
        EXPECT_STREQ(m_pAI->GetPendingIdleAction().CStr(), "angry1");
        // Starting the dive uses up the pending change: the stage's action plays in its place, the
        // script hook is called with the entity and the preset number, and both pending names are
        // emptied.
        Start("immersion");
        EXPECT_EQ(Action(), "angry1");
        EXPECT_TRUE(m_pAI->GetPendingIdleAction().IsEmpty());
        EXPECT_TRUE(m_pAI->GetPendingPresetHook().IsEmpty());
        EXPECT_NE(Calls().find("OnStage1:Boss01,1"), std::string::npos) << Calls();
        // Nothing pending: the dive plays on.
        Play("immersion");
        // A second dive must find nothing left to use, or she would show the stage change again.
        Start("immersion");
        EXPECT_EQ(Action(), "immersion");
    }
}

TEST_F(QuillaneStates, CrazyTakesHerOutAndTheSubstatesStartAgainUnderground) {
    Boss(-300.0f);
    Engage();
    m_pAI->Update(0.1f);
    m_pAI->Update(0.1f);
    ASSERT_EQ(Current(), "QUILLANE_STAB");
    // The state is kept in a pointer because Top() expects QUILLANE to be current, which does not
    // hold during CRAZY.
    CAIQuillaneState* pQuillane = Top();
    m_pLife->ForceState(CLifeComponent::E_LIFE_CRAZY);
    m_pAI->Update(0.1f);
    EXPECT_STREQ(m_pAI->GetStateMachine()->GetCurrentState()->GetName().CStr(), "CRAZY");
    // The stab was cut short without its dive, and the substate machine now stands at its default,
    // not at INITIAL, so the opening is not played twice.
    EXPECT_STREQ(pQuillane->GetSubstateMachine()->GetCurrentState()->GetName().CStr(), "QUILLANE_UNDERGROUND");
    m_pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    m_pAI->Update(0.1f);
    EXPECT_EQ(m_pAI->GetStateMachine()->GetCurrentState(), pQuillane);
}

}  // namespace
