// The necromancer's definition: its table, phases and states, the summoning
// schedule, the crowd distance and the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"
#include "game/components/ai/attacks/kinds/AttackDef_ThrowReaper.h"
#include "game/components/ai/attacks/kinds/AttackDef_WillOTheWisp.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/necromancer/NecromancerTestWorld.h"
#include "tests/support/ai/TestEnemyDefinition.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The definition can be checked without a boss, but Collect, Read and Launch use the boss or its
// AI, so a test calls Boss before them.
class NecromancerDefinitionTest : public NecromancerWorld {
protected:
    // The candidates of a decision in the phase, by name, joined by ",".
    std::string Collect(int32_t iPhase) {
        // The query carries the history and the asking boss, as the choice depends on both.
        // Collecting also writes the request to the blackboard, so Read gives the values of the
        // latest Collect.
        SAttackQuery query(&m_pAI->GetAttackHistory(), m_pBoss);
        m_pDefinition->CollectAttacks(query, iPhase);
        std::string sNames;
        for (const CAttackDefinition* pAttack : query.m_Candidates) {
            if (!sNames.empty()) sNames += ",";
            sNames += pAttack->m_sName.CStr();
        }
        return sNames;
    }
    // A value that was not written reads as an empty string, which is how unused spawn slots show.
    // The section is used without a check, so read it only after a Collect that has filled it.
    std::string Read(const char* szSection, const char* szName) {
        CRntString sValue;
        m_pAI->GetBlackboard().GetSection(CRntString(szSection))->GetString(CRntString(szName), sValue);
        return sValue.CStr();
    }
    // The attack launched: its request marked done and the history told.
    void Launch(const char* szName) {
        CAttackDefinition* pAttack = m_pDefinition->FindAttack(CRntString(szName));
        pAttack->OnLaunched(m_pBoss);
        m_pAI->RecordLaunchedAttack(pAttack);
    }
};

// Goes from the table and the presets to the state machine of a boss. The phases 0, 1 and 2 are
// also the indexes of an attack's three presets.
TEST_F(NecromancerDefinitionTest, TheTablePhasesAndStateSet) {
    EXPECT_TRUE(m_pDefinition->m_bCanAttackByAir);
    EXPECT_TRUE(m_pDefinition->m_bIsBoss);
    EXPECT_TRUE(m_pDefinition->m_bIgnoreCrazyConditions);
    EXPECT_FALSE(m_pDefinition->m_bGivePXOnDead);
    EXPECT_EQ(m_pDefinition->m_fShortDistance, 400.0f);
    EXPECT_EQ(m_pDefinition->m_fLongDistance, 700.0f);
    // Attack, class, kind and whether its preset of each phase is enabled.
    const struct {
        const char* pName;
        const CType* pClass;
        int32_t iKind;
        bool abEnabled[3];
    } attacks[] = {
        {"THROW", CAttackDef_ThrowReaper::GetStaticType(), 1, {true, true, false}},
        {"REAPER", CAttackDefinition::GetStaticType(), 1, {true, true, false}},
        {"INVOKE", CAttackDef_Invoke::GetStaticType(), 1, {false, false, false}},
        {"WILLOTHEWISP", CAttackDef_WillOTheWisp::GetStaticType(), 1, {false, true, false}},
        {"DEAD_FINGER_DOWN", CAttackDefinition::GetStaticType(), 0, {false, false, true}},
        {"DEAD_FINGER_UP", CAttackDefinition::GetStaticType(), 0, {false, false, true}},
    };
    // Checked before the walk, because the loop steps through list and rows together and would run
    // off a shorter list. The rows must therefore keep the order of the table.
    ASSERT_EQ(m_pDefinition->GetAttacks().GetCount(), 6u);
    auto* pNode = m_pDefinition->GetAttacks().GetHead();
    for (const auto& c : attacks) {
        const CAttackDefinition* pAttack = pNode->m_value;
        pNode = pNode->m_pNext;
        EXPECT_STREQ(pAttack->m_sName.CStr(), c.pName);
        EXPECT_EQ(pAttack->GetType(), c.pClass) << c.pName;
        EXPECT_EQ(pAttack->m_iKind, c.iKind) << c.pName;
        ASSERT_EQ(pAttack->GetPresetCount(), 3) << c.pName;
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(pAttack->GetPreset(i)->m_bEnabled, c.abEnabled[i]) << c.pName << i;
    }
    const auto* pInvoke =
        static_cast<const CAttackPreset_Default*>(m_pDefinition->FindAttack(CRntString("INVOKE"))->GetPreset(0));
    EXPECT_EQ(pInvoke->m_fMaxDistance, 1000.0f);
    EXPECT_EQ(pInvoke->m_fShortDistanceProb, 1.0f);
    EXPECT_EQ(pInvoke->m_fAbuseShortDistanceProb, 0.0f);
    const auto* pReaper =
        static_cast<const CAttackPreset_Default*>(m_pDefinition->FindAttack(CRntString("REAPER"))->GetPreset(1));
    EXPECT_EQ(pReaper->m_fMaxDistance, 350.0f);
    EXPECT_EQ(pReaper->m_fAbuseTime, 3.0f);
    EXPECT_STREQ(m_pDefinition->FindAttack(CRntString("WILLOTHEWISP"))->m_sLaunchFunction.CStr(),
                 "Necromancer.OnStartWillOTheWisp");
    EXPECT_TRUE(m_pDefinition->FindAttack(CRntString("THROW"))->m_bBelowNavPoint);

    // The ratio is the life at which a phase begins; the first phase's -1 lies below any real
    // ratio. The effect of bNoReaction, off only for the last phase, is shown by the final test.
    const struct {
        float fRatio;
        const char* pActivate;
        bool bNoReaction;
        float fReact;
        float fBlock;
    } phases[] = {{-1.0f, "", true, 0.5f, 1.0f},
                  {0.59f, "LaunchSpiritCutscene", true, 0.5f, 1.0f},
                  {0.17f, "OnSealRingReaper", false, 0.0f, 0.0f}};
    ASSERT_EQ(m_pDefinition->GetPresetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const CEnemyPreset* pPreset = m_pDefinition->GetPreset(i);
        EXPECT_EQ(pPreset->m_fLifeRatio, phases[i].fRatio) << i;
        EXPECT_STREQ(pPreset->m_sActivateFunction.CStr(), phases[i].pActivate) << i;
        EXPECT_EQ(pPreset->m_bNoReactionOnSwitch, phases[i].bNoReaction) << i;
        EXPECT_EQ(pPreset->m_fReactProbability, phases[i].fReact) << i;
        EXPECT_EQ(pPreset->m_fBlockProbability, phases[i].fBlock) << i;
    }
    EXPECT_STREQ(m_pDefinition->GetPreset(2)->m_sIdleAction.CStr(), "sealringreaperinit");
    EXPECT_TRUE(m_pDefinition->GetPreset(2)->m_bAuxFlag);

    Boss(-500.0f);
    EXPECT_EQ(m_pAI->GetStateMachine()->GetStates().GetCount(), 12u);
    auto* pInitial = static_cast<CInitialState*>(m_pAI->GetStateMachine()->GetInitialState());
    EXPECT_EQ(pInitial->GetHandoverState(), StateOf("CAINecromancerChaseState"));
    // The links of the three own states, by the state each leads to.
    const auto name = [](const CBaseState::TStatePtr& link) {
        // An empty link gives an empty name, so a state that leads nowhere can be compared like
        // the others.
        const CBaseState* pState = CBaseState::FromPtr(link);
        return std::string(pState != nullptr ? pState->GetName().CStr() : "");
    };
    auto* pChase = static_cast<CAIState*>(StateOf("CAINecromancerChaseState"));
    auto* pDeadFinger = static_cast<CAIState*>(StateOf("CAINecromancerDeadFingerState"));
    auto* pSealRing = static_cast<CAIState*>(StateOf("CAINecromancerSealRingState"));
    ASSERT_TRUE(pChase != nullptr && pDeadFinger != nullptr && pSealRing != nullptr);
    EXPECT_EQ(name(pChase->m_CrazyState), "CRAZY");
    EXPECT_EQ(name(pChase->m_GoToState), "GOTO");
    // The same link that leads the chase state to CRAZY leads this one to the seal ring state.
    EXPECT_EQ(name(pDeadFinger->m_CrazyState), "SEAL_RING");
    EXPECT_EQ(name(pDeadFinger->m_DeadState), "");
    EXPECT_EQ(name(pSealRing->m_CrazyState), "");
}

// The schedule offers INVOKE by itself once life has come down to the next invocation's limit,
// whatever the presets say. A launched invocation is not due again, so the names advance from
// attack_1_1 to attack_1_4.
TEST_F(NecromancerDefinitionTest, PhaseZeroInvokesOncePerThresholdAndAloneThoughItsPresetsAreOff) {
    Boss(-500.0f);
    EXPECT_EQ(Collect(0), "INVOKE") << "at full life the first invocation comes first";
    EXPECT_EQ(Read("INVOKE", "attack_name"), "attack_1_1");
    EXPECT_EQ(Read("INVOKE", "spawn01") + "|" + Read("INVOKE", "spawn02") + "|" + Read("INVOKE", "spawn03") + "|" +
                  Read("INVOKE", "spawn04"),
              "SP_NecroSkeleton|SP_NecroSkeleton||");
    Launch("INVOKE");
    SetLife(95.0f);
    EXPECT_EQ(Collect(0).find("INVOKE"), std::string::npos) << "0.95 is above the next limit";
    // 0.75 is low enough for both attack_1_2 and attack_1_3, so they follow each other without
    // further loss of life, still one per decision.
    SetLife(75.0f);
    EXPECT_EQ(Collect(0), "INVOKE");
    EXPECT_EQ(Read("INVOKE", "attack_name"), "attack_1_2");
    Launch("INVOKE");
    EXPECT_EQ(Collect(0), "INVOKE");
    EXPECT_EQ(Read("INVOKE", "attack_name"), "attack_1_3");
    Launch("INVOKE");
    EXPECT_EQ(Collect(0).find("INVOKE"), std::string::npos) << "attack_1_4 waits for 70 %";
    SetLife(70.0f);
    // The limit itself counts: exactly 0.70 is enough.
    EXPECT_EQ(Collect(0), "INVOKE");
    EXPECT_EQ(Read("INVOKE", "attack_name"), "attack_1_4");
    // Two creatures alive refuse the invocation.
    Launch("INVOKE");
    // Taking back its done mark makes attack_1_4 due once more. Otherwise the schedule would have
    // nothing to offer, and the refusal would not show the effect of the two creatures.
    m_pAI->GetBlackboard().SetBool(CRntString("INVOKE"), CRntString("attack_1_4"), false);
    Invoked(100.0f);
    Invoked(200.0f);
    EXPECT_EQ(Collect(0).find("INVOKE"), std::string::npos);
}

// The wisps are offered alone at first. After them INVOKE comes only when the newest launch was an
// INVOKE, so the test launches one by hand to begin the chain.
TEST_F(NecromancerDefinitionTest, PhaseOneSendsTheWispsFirstAndInvokesAgainOnlyAfterAnInvocation) {
    Boss(-500.0f);
    // The last argument also brings life down to the phase's ratio, as the next check confirms.
    m_pAI->SetBehaviorPreset(1, false, true);
    ASSERT_FLOAT_EQ(m_pLife->GetLifeRatio(), 0.59f);
    EXPECT_EQ(Collect(1), "WILLOTHEWISP");
    EXPECT_EQ(Read("WILLOTHEWISP", "attack_name"), "attack_2_0");
    Launch("WILLOTHEWISP");
    const std::string sPlain = Collect(1);
    EXPECT_EQ(sPlain.find("INVOKE"), std::string::npos) << sPlain;
    EXPECT_NE(sPlain.find("THROW"), std::string::npos) << sPlain;
    // While a will-o'-the-wisp lives the throw and the wisps are refused.
    CEntity* pWisp = Make("Wisp01", 0.0f);
    // The list holds a weak pointer and does not keep the wisp alive; the refusal lasts while the
    // entity itself exists.
    m_pAI->m_Wisps.PushBack(base::global::CWeakPtr<CEntity>(pWisp->GetWeakRefTarget()));
    const std::string sWithWisp = Collect(1);
    EXPECT_EQ(sWithWisp.find("THROW"), std::string::npos) << sWithWisp;
    EXPECT_EQ(sWithWisp.find("WILLOTHEWISP"), std::string::npos) << sWithWisp;
    // The newest launch an invocation: "attack_2_1" is made again, and again.
    for (int32_t i = 0; i < 2; ++i) {
        // Done twice to show that a launch does not use up attack_2_1 as it does the invocations
        // of phase 0. The living wisp does not hold it back either.
        Launch("INVOKE");
        EXPECT_EQ(Collect(1), "INVOKE") << i;
        EXPECT_EQ(Read("INVOKE", "spawn01") + "|" + Read("INVOKE", "spawn02"),
                  "SP_NecroZombieCrawler|SP_NecroSkeleton");
    }
    // Phase 2 adds nothing of its own: only the dead fingers are enabled.
    EXPECT_EQ(Collect(2), "DEAD_FINGER_DOWN,DEAD_FINGER_UP");
}

// The crowd distance runs from x 0 to the outermost creature on the boss's side, is capped at
// 1000, and is 0 for a single creature. Both the attack distance and the distance range are then
// pushed out by it.
TEST_F(NecromancerDefinitionTest, TheCrowdDistanceKeepsTheBossBehindItsCreatures) {
    Boss(-500.0f);
    Add<CAIReactionComponent>(m_pBoss, "REACTION");
    m_pAI->BindSiblings();
    // The boss stands at -500, so its side is the left. Fourth row: of -300 and -700 the farther
    // gives 700. Fifth row: -1500 would give 1500, cut to 1000.
    const struct {
        std::vector<float> creatures;
        float fCrowd;
    } cases[] = {
        {{}, 0.0f},
        {{-300.0f}, 0.0f},                     // one on its side
        {{300.0f, 600.0f}, 0.0f},              // both on the other side
        {{-300.0f, -700.0f}, 700.0f},          // the leftmost of its side
        {{-300.0f, 0.0f, -1500.0f}, 1000.0f},  // capped
    };
    for (const auto& c : cases) {
        m_pAI->m_InvokedEntities.Clear();
        for (float fX : c.creatures) Invoked(fX);
        EXPECT_EQ(m_pDefinition->GetInvokedCrowdDistance(m_pBoss), c.fCrowd) << c.creatures.size();
        const float fBase = m_pDefinition->CEnemyDefinition::GetAttackDistance(1, 0, 0, 50.0f, m_pBoss);
        // The larger of crowd and base distance is stretched by 1.3, even without a crowd. A crowd
        // of 1000 over a smaller base gives 1300.
        EXPECT_FLOAT_EQ(m_pDefinition->GetAttackDistance(1, 0, 0, 50.0f, m_pBoss),
                        (c.fCrowd > fBase ? c.fCrowd : fBase) * 1.3f);
        float fBaseNear = 0.0f;
        float fBaseFar = 0.0f;
        m_pDefinition->CEnemyDefinition::GetDistanceRange(1, 0, 0, 50.0f, m_pBoss, fBaseNear, fBaseFar);
        float fNear = 0.0f;
        float fFar = 0.0f;
        m_pDefinition->GetDistanceRange(1, 0, 0, 50.0f, m_pBoss, fNear, fFar);
        // Near and far move by the same amount, so the range keeps its width. With a crowd of 700
        // and a base near of, say, 400, both grow by 300; a crowd no larger than the near distance
        // moves nothing.
        const float fShift = c.fCrowd > fBaseNear ? c.fCrowd - fBaseNear : 0.0f;
        EXPECT_FLOAT_EQ(fNear, fBaseNear + fShift);
        EXPECT_FLOAT_EQ(fFar, fBaseFar + fShift);
    }
}

// The box has to hold what the boss sends out as well as its body: a living wisp raises the top
// and a throw stretches the sides. The wisp is removed before the throw to test the two apart.
TEST_F(NecromancerDefinitionTest, TheBoundsGrowForAWispAndTheThrow) {
    Boss(-500.0f);
    base::math::CBox base;
    m_pDefinition->CEnemyDefinition::GetEntityBounds(m_pBoss, base);
    base::math::CBox box;
    m_pDefinition->GetEntityBounds(m_pBoss, box);
    EXPECT_EQ(box.m_vMax.y, base.m_vMax.y);
    CEntity* pWisp = Make("Wisp01", 0.0f);
    m_pAI->m_Wisps.PushBack(base::global::CWeakPtr<CEntity>(pWisp->GetWeakRefTarget()));
    m_pDefinition->GetEntityBounds(m_pBoss, box);
    EXPECT_EQ(box.m_vMax.y, 1000.0f);
    m_pAI->m_Wisps.Clear();
    // Facing +x the scythe reaches 950 behind and 1350 ahead.
    auto* pAttack = CAIAttackComponent::Of(m_pBoss);
    ASSERT_TRUE(pAttack->LaunchAttack(m_pDefinition->FindAttack(CRntString("THROW")), true));
    m_pDefinition->GetEntityBounds(m_pBoss, box);
    // -500 - 950 = -1450 on the left, and -500 + 1350 = 850 on the right.
    EXPECT_EQ(box.m_vMin.x, -1450.0f);
    EXPECT_EQ(box.m_vMax.x, 850.0f);
}

// Whether a hit that crosses a phase limit plays its reaction depends on the new phase's flag, set
// for phase 1 and clear for phase 2.
TEST_F(NecromancerDefinitionTest, TheHitStartingPhaseOnePlaysNoReactionThatOfPhaseTwoDoes) {
    // Set before Boss is called, so that the boss is built with the enemy life component used
    // below.
    m_bEnemyLife = true;
    Boss(-500.0f);
    test_support::MakeTestStateCurrent(m_pAI);
    ASSERT_FLOAT_EQ(m_pEnemyLife->GetLifeRatio(), 1.0f);
    const auto hit = [&](float fDamage) {
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = fDamage;
        info.m_pAttacker = m_pPlayer;
        info.m_iStrength = 2;
        info.m_iDamageType = CLifeComponent::SDamageInfo::E_DAMAGE_CHAIN;
        // Started before the hit, so the action seen afterwards is either still this one or the
        // reaction.
        Play("relax");
        m_pEnemyLife->ReceiveHit(info);
    };
    // 100 - 45 = 55, a ratio of 0.55: under 0.59 but above 0.17.
    hit(45.0f);
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 1);
    EXPECT_EQ(Action(), "relax");
    // 55 - 40 = 15, a ratio of 0.15, under 0.17.
    hit(40.0f);
    EXPECT_EQ(m_pAI->GetBehaviorPresetIndex(), 2);
    EXPECT_EQ(Action(), "impacthard");
}

}  // namespace
