// The undead AI: the roll at the fall (its boundary, the rebirth limit, a
// static skeleton), the wait before rising and the life given back, the
// finish with and without remains, the death without rebirth, the hit on the
// waiting pile, the remains' owner name, the skeleton spawned lying dead, the
// boss-rush armour rule and the pooled reset. "Skel01" stands at x 300, the
// player "Hero" at 0.
#include <gtest/gtest.h>

#include <cstring>

#include "base/math/Random.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"
#include "tests/game/components/enemies/skeleton/SkeletonTestWorld.h"

using base::global::CRntString;

namespace {

// Adds script calls, repeatable random draws and a team lookup to the skeleton world. The tests
// move the rebirth along by hand: Die() starts it, Advance() lets the waiting time pass, and
// Call("OnReborn") completes the rise.
class NonDeadAITest : public SkeletonWorld {
protected:
    // Returns whether the method answered. Null letters pass no argument record at all, while an
    // empty string passes a record with no letters, and the component can treat the two
    // differently. The values are left unwritten, so this suits methods tested for their letters;
    // a test that needs a value builds its own record.
    bool Call(const char* szName, const char* szLetters = "") {
        CScriptMethodResults results(L);
        if (szLetters == nullptr) return m_pAI->CallScriptMethod(CRntString(szName), nullptr, results);
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, szLetters);
        return m_pAI->CallScriptMethod(CRntString(szName), &args, results);
    }
    // The message carries no values, so the component falls back on its own rebirth settings. The
    // tests below see them as a wait of 8.75 seconds and half the life given back.
    void SetRebornParams() {
        SComponentMessage message("AI", "SetRebornParams", E_MESSAGE_SET);
        m_pSkeleton->SendMessage(message);
    }
    // The next draw of the generator (its state put back).
    static float NextDraw(uint32_t uSeed) {
        // Seeding again after the draw means that the next caller receives this same value, which
        // lets a test know the roll before it happens.
        base::math::SRand(uSeed);
        const float fDraw = base::math::RandomRange(0.0f, 1.0f);
        base::math::SRand(uSeed);
        return fDraw;
    }
    // A seed whose first draw lies in [fLow, fHigh].
    static uint32_t SeedDrawing(float fLow, float fHigh) {
        // Searching for a seed avoids tying the tests to particular seed numbers. The range
        // includes both ends. If nothing fits, the failure is recorded and 1 is returned, because
        // a fatal assertion cannot be used in a function that returns a value.
        for (uint32_t uSeed = 1; uSeed < 100000; ++uSeed) {
            const float fDraw = NextDraw(uSeed);
            if (fDraw >= fLow && fDraw <= fHigh) return uSeed;
        }
        ADD_FAILURE() << "no seed draws in [" << fLow << ", " << fHigh << "]";
        return 1;
    }
    bool IsTeamMember() const {
        for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
            if (member.Get() == m_pSkeleton) return true;
        }
        return false;
    }
    CAnimationComponent* Animation() const { return CAnimationComponent::Of(m_pSkeleton); }
};

TEST_F(NonDeadAITest, TheRollRisesAtOrBelowTheProbabilityAndFinishesAbove) {
    struct SCase {
        float m_fLow, m_fHigh;  // the draw
        bool m_bRises;
    };
    // With the probability 0.5: a draw just below it rises, one of about 0.51 is finished.
    for (const SCase& c : {SCase{0.49f, 0.5f, true}, SCase{0.505f, 0.51f, false}}) {
        // Each case gets a new skeleton and destroys it afterwards, because the first one is
        // already in its rebirth and could not show a clean roll.
        Skeleton(300.0f);
        Die(true, SeedDrawing(c.m_fLow, c.m_fHigh));
        EXPECT_EQ(m_pAI->GetRebornPhase(),
                  c.m_bRises ? CNonDeadAIComponent::E_PHASE_RISING : CNonDeadAIComponent::E_PHASE_FINISHING)
            << c.m_fLow;
        m_pSkeleton->Destroy();
    }
    // The boundary itself rises: a probability equal to the draw.
    Skeleton(300.0f);
    const uint32_t uSeed = 7;
    // The probability is set to exactly the value the seed will draw, and Die() gets the same
    // seed. The roll then compares two equal numbers, which separates "at or below" from "below".
    m_pAI->m_fRebornProbability = NextDraw(uSeed);
    Die(true, uSeed);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_RISING);
}

TEST_F(NonDeadAITest, WithoutRebornParamsItRisesAtTheNextUpdateWithNoLifeBack) {
    Skeleton(300.0f);
    // A probability of 1 takes the chance out of the roll, so the outcome depends on the other
    // rules alone.
    m_pAI->m_fRebornProbability = 1.0f;
    Die(true);
    ASSERT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_RISING);
    // The owner lies hidden as remains; it is not reported dead nor killed again.
    EXPECT_FALSE(m_pLife->IsEnabled());
    EXPECT_TRUE(m_pAI->IsEnabled());
    EXPECT_EQ(RemainsAction(), "idle");
    // The skeleton's own animation is already set to "reborn" but held frozen, while the remains
    // show "idle". It is released when the rise is complete.
    EXPECT_TRUE(Animation()->IsCurrentActionName("reborn"));
    EXPECT_TRUE(Animation()->IsFrozen());
    // Without parameters there is no wait, so the smallest step is enough. The phase returns to
    // none when the remains start to rise, before the skeleton is back; OnReborn does the rest: it
    // counts the rise, enables the life and unfreezes the animation.
    Advance(0.01f);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_NONE);
    EXPECT_EQ(RemainsAction(), "reborn");
    ASSERT_TRUE(Call("OnReborn"));
    EXPECT_EQ(m_pAI->GetNumReborns(), 1);
    EXPECT_TRUE(m_pLife->IsEnabled());
    EXPECT_FALSE(Animation()->IsFrozen());
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 0.0f);
}

TEST_F(NonDeadAITest, WithRebornParamsItRisesAfterTheMiddleOfTheDelayWithHalfItsLife) {
    Skeleton(300.0f);
    SetRebornParams();
    m_pAI->m_fRebornProbability = 1.0f;
    Die(true);
    // The phase time is a moment on the game clock, not a remaining duration. 8.7 seconds later it
    // is not yet reached; another 0.1 makes 8.8 and passes it.
    EXPECT_FLOAT_EQ(m_pAI->GetPhaseTime(), m_fNow + 8.75f);
    Advance(8.7f);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_RISING);
    Advance(0.1f);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_NONE);
    ASSERT_TRUE(Call("OnReborn"));
    // Half of the full life of 100, so the skeleton is alive again and still counted in the team.
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 50.0f);
    EXPECT_FALSE(m_pLife->IsDead());
    EXPECT_TRUE(IsTeamMember());
}

TEST_F(NonDeadAITest, ASecondDeathAfterOneRiseAndAStaticSkeletonAreFinished) {
    Skeleton(300.0f);
    SetRebornParams();
    m_pAI->m_fRebornProbability = 1.0f;
    Die(true);
    // Nine seconds pass the 8.75 second wait, after which OnReborn uses up the one permitted rise.
    // The second death is then finished even though the probability is still 1.
    Advance(9.0f);
    ASSERT_TRUE(Call("OnReborn"));
    ASSERT_FALSE(m_pAI->CanRiseAgain());
    Die(true);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_FINISHING);
    m_pSkeleton->Destroy();

    Skeleton(300.0f, "StaticSkelDef");
    // Left as the static definition gives it: at 0 the fall leads to the finish without any limit
    // being reached.
    EXPECT_FLOAT_EQ(m_pAI->m_fRebornProbability, 0.0f);
    Die(true);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_FINISHING);
}

TEST_F(NonDeadAITest, TheFinishComesOneSecondAfterTheFallWithOrWithoutRemains) {
    for (bool bRemains : {true, false}) {
        Skeleton(300.0f);
        m_pAI->m_fRebornProbability = 0.0f;
        if (bRemains) {
            Die(true);
        } else {
            // The remains go between the two events.
            m_pLife->Kill(true, true);
            // The second case sends the two events itself instead of calling Die(), because the
            // remains have to vanish between the preparation and the fall.
            CProps prepare;
            m_pAI->OnCallback(CNonDeadAIComponent::kEventPrepareRemains, prepare);
            m_pAI->GetDeadEntity()->Destroy();
            // Destroy() only asks for the removal; this carries it out, so the AI's reference is
            // null by the time the fall arrives.
            m_pManager->DestroyPendingEntities();
            ASSERT_EQ(m_pAI->GetDeadEntity(), nullptr);
            CProps fall;
            // The fall allows a rebirth, but the probability of 0 turns it down. That leads to the
            // delayed finish and not to the immediate death of a fall that forbids it.
            fall.SetBool(CRntString("Allow Reborn"), true);
            m_pAI->OnCallback(CNonDeadAIComponent::kEventFall, fall);
        }
        ASSERT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_FINISHING) << bRemains;
        // Everything but the AI is off.
        EXPECT_TRUE(m_pAI->IsEnabled());
        EXPECT_FALSE(Animation()->IsEnabled());
        // 0.9 seconds stay within the wait and 1.1 are past it. The AI has to remain enabled
        // meanwhile, since its update is what ends the phase.
        Advance(0.9f);
        EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_FINISHING) << bRemains;
        Advance(0.2f);
        EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_NONE) << bRemains;
        EXPECT_TRUE(m_pLife->IsDead());
        EXPECT_FALSE(IsTeamMember());
        EXPECT_FLOAT_EQ(m_pSkeleton->GetDestroyCountdown(), 4.0f) << bRemains;
        if (bRemains) {
            const CAnimationComponent* pRemains = CAnimationComponent::Of(m_pAI->GetDeadEntity());
            EXPECT_FLOAT_EQ(pRemains->m_fFreezeTime, 5.0f);
        }
        m_pSkeleton->Destroy();
    }
}

TEST_F(NonDeadAITest, AFallWithoutRebornKillsAtOnceAndRemovesAfterSixSeconds) {
    Skeleton(300.0f);
    m_pAI->m_fRebornProbability = 1.0f;
    // Rebirth is forbidden by the fall itself, so even a probability of 1 has no say. There is no
    // finishing phase: the AI is disabled at once, and the countdown is 6 instead of the 4 of a
    // delayed finish.
    Die(false);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_NONE);
    EXPECT_TRUE(m_pLife->IsDead());
    EXPECT_FALSE(m_pAI->IsEnabled());
    EXPECT_FLOAT_EQ(m_pSkeleton->GetDestroyCountdown(), 6.0f);
    // The fall acts once per prepared remains.
    EXPECT_FALSE(m_pAI->IsDeadEntityPrepared());
}

TEST_F(NonDeadAITest, AHitOnTheWaitingPileDestroysTheSkeletonForGood) {
    Add<CAIAttackComponent>(m_pPlayer, "ATTACK");
    Skeleton(300.0f);
    // The reward and the book class are given values so that the defeat can be recognised in the
    // recorded script calls further down.
    m_pDefinition->m_fPX = 30.0f;
    m_pDefinition->m_sTravelBookCharclass = "BookSkeleton";
    SetRebornParams();
    m_pAI->m_fRebornProbability = 1.0f;
    Die(true);
    // Lying as "idle", the pile refuses the hit.
    EXPECT_FALSE(m_pAI->DestroyRemains());
    // The script reports the end of the fall with this call, which moves the pile from "idle" to
    // "idlealive", the action in which it can be destroyed.
    ASSERT_TRUE(Call("OnDeadLoop"));
    ASSERT_EQ(RemainsAction(), "idlealive");
    // Drops the calls made so far, so that those found below were caused by the hit.
    ClearCalls();
    CLifeComponent::SDamageInfo hit;
    hit.m_pAttacker = m_pPlayer;
    hit.m_fDamage = 10.0f;
    hit.m_bGroundbreaker = true;
    // The hit goes to the skeleton's life component, not to the remains, yet it is the remains
    // that answer with "grabdestroy". It also ends the wait, so the skeleton does not rise later.
    EXPECT_EQ(m_pLife->ReceiveHit(hit), CLifeComponent::E_HIT_TAKEN);
    EXPECT_EQ(RemainsAction(), "grabdestroy");
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_NONE);
    EXPECT_FLOAT_EQ(m_pSkeleton->GetDestroyCountdown(), 4.0f);
    EXPECT_NE(Calls().find("OnBeforeDropPX:Skel01"), std::string::npos) << Calls();
    EXPECT_NE(Calls().find("guicallbacks.OnEnemyDefeated:Skel01,BookSkeleton"), std::string::npos) << Calls();
    // Once destroyed, a further hit is refused.
    EXPECT_EQ(m_pLife->ReceiveHit(hit), CLifeComponent::E_HIT_REFUSED);
}

TEST_F(NonDeadAITest, TheRemainsAreMadeOnceAndNameTheSkeletonAsTheirOwner) {
    Skeleton(300.0f);
    CEntity* pRemains = m_pAI->AcquireDeadEntity();
    ASSERT_NE(pRemains, nullptr);
    EXPECT_STREQ(pRemains->GetName().CStr(), "Skel01_SkeletonRemains");
    EXPECT_FLOAT_EQ(pRemains->GetRadius(), 50.0f);
    // The second request returns the same entity, so callers may ask whenever they need the
    // remains without making another.
    EXPECT_EQ(m_pAI->AcquireDeadEntity(), pRemains);
    auto* pScript = static_cast<CScriptComponent*>(pRemains->GetComponentByName("SCRIPT"));
    ASSERT_NE(pScript, nullptr);
    CRntString sOwner;
    ASSERT_TRUE(pScript->AccessStringProperty("OwnerEntityName", sOwner, false));
    EXPECT_STREQ(sOwner.CStr(), "Skel01");
    // The visibility method hides and shows them.
    for (uint8_t uShow : {uint8_t(0), uint8_t(1)}) {
        SScriptCallArgs args;
        std::strcpy(args.m_szLetters, "b");
        // The letters describe what the record holds, so the value written next has to use the
        // same format.
        args.m_values.WriteFormat("b", uShow);
        CScriptMethodResults results(L);
        ASSERT_TRUE(m_pAI->CallScriptMethod(CRntString("SetDeadEntityVisible"), &args, results));
        EXPECT_EQ(CModelUpdaterComponent::Of(pRemains)->IsVisible(), uShow != 0);
    }
}

TEST_F(NonDeadAITest, WithoutARemainsClassThereAreNoRemains) {
    Skeleton(300.0f, "SkelDef", true);
    // The skeleton was made without a remains class, and the answer is null rather than an entity
    // without a class.
    EXPECT_EQ(m_pAI->AcquireDeadEntity(), nullptr);
    SComponentMessage message("AI", "SetDeadEntityParams", E_MESSAGE_SET);
    message.m_Parameters.WriteFormat("s", "NoSuchRemains");
    m_pSkeleton->SendMessage(message);
    // The name is stored as given, without a check that such a class exists; the unknown name
    // shows up only as null when the remains are asked for.
    EXPECT_STREQ(m_pAI->GetDeadEntityClass().CStr(), "NoSuchRemains");
    EXPECT_EQ(m_pAI->AcquireDeadEntity(), nullptr);
}

TEST_F(NonDeadAITest, ASkeletonSpawnedDeadRisesOnInitRebornWithItsWholeLife) {
    Skeleton(300.0f);
    // Three calls in order take the place of a death: this one lays the skeleton down dead,
    // OnInitReborn starts the rise, and OnReborn ends it. No time has to pass between them.
    ASSERT_TRUE(Call("OnSpawnedDead"));
    EXPECT_TRUE(m_pLife->IsDead());
    EXPECT_TRUE(m_pAI->IsInitRebornPending());
    EXPECT_EQ(RemainsAction(), "idle");
    ASSERT_TRUE(Call("OnInitReborn"));
    EXPECT_FALSE(m_pAI->IsInitRebornPending());
    EXPECT_EQ(RemainsAction(), "reborn");
    ASSERT_TRUE(Call("OnReborn"));
    // The whole life is given back although no rebirth parameters were set; a rise after a fall
    // without them gives back none.
    EXPECT_FLOAT_EQ(m_pLife->GetCurrentLife(), 100.0f);
}

TEST_F(NonDeadAITest, MethodsAnswerByNameAndLetters) {
    Skeleton(300.0f);
    struct SCase {
        const char* m_pName;
        const char* m_pLetters;
        bool m_bAnswer;
    };
    for (const SCase& c :
         {SCase{"OnSpecialDead", "s", true}, SCase{"OnSpecialDead", "", false}, SCase{"OnGrabDead", "ss", true},
          SCase{"OnGrabDeadEnd", "", true}, SCase{"OnDeadLoop", "", true}, SCase{"SetDeadEntityVisible", "b", true},
          SCase{"SetDeadEntityVisible", "s", false}, SCase{"NoSuchMethod", "", false}}) {
        // The letters alone decide here: "OnSpecialDead" answers to "s" and refuses an empty list,
        // and an unknown name is refused too.
        EXPECT_EQ(Call(c.m_pName, c.m_pLetters), c.m_bAnswer) << c.m_pName << " " << c.m_pLetters;
        if (c.m_bAnswer) {
            // With no record there are no letters to compare, so a method that answers at all
            // accepts the call.
            EXPECT_TRUE(Call(c.m_pName, nullptr)) << c.m_pName;
        }
    }
}

TEST_F(NonDeadAITest, ABossRushTakesTheArmourOffAndAResetAllowsOneRiseAgain) {
    Skeleton(300.0f);
    m_pLife->m_bArmour = true;
    // Run once with no boss rush, to show that BeginPlay by itself leaves the armour on.
    m_pAI->BeginPlay();
    EXPECT_TRUE(m_pLife->m_bArmour);
    CBossRush::GetInstance()->Start(false);
    m_pAI->BeginPlay();
    EXPECT_FALSE(m_pLife->m_bArmour);
    // The boss rush is a shared instance; removing it keeps the rule from affecting whatever runs
    // next.
    CBossRush::DestroyInstance();

    // Raised above the default so that the reset can be seen to put the limit back to 1, besides
    // clearing the count of rises.
    m_pAI->m_iMaxNumReborns = 3;
    m_pAI->m_fRebornProbability = 1.0f;
    Die(true);
    Advance(0.01f);
    ASSERT_TRUE(Call("OnReborn"));
    ASSERT_EQ(m_pAI->GetNumReborns(), 1);
    m_pAI->Reset();
    EXPECT_EQ(m_pAI->GetNumReborns(), 0);
    EXPECT_EQ(m_pAI->GetMaxNumReborns(), 1);
    EXPECT_EQ(m_pAI->GetRebornPhase(), CNonDeadAIComponent::E_PHASE_NONE);
    // A phase time of -1 means that no moment is set, which matches the phase none.
    EXPECT_FLOAT_EQ(m_pAI->GetPhaseTime(), -1.0f);
}

}  // namespace
