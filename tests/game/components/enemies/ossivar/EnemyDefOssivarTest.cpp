// Ossivar's definition: his tuning, stages and attack table, the forced CALL
// and DANCING_LIGHT of the decision (strict thresholds, once-flags), the
// attack distance, the box while CALL runs and his state set. The boss stands
// right of the player "Hero" at x 0.
#include <gtest/gtest.h>

#include <string>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/kinds/AttackDef_Call.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/ossivar/AIOssivarCallState.h"
#include "game/components/enemies/ossivar/AIOssivarChaseState.h"
#include "game/components/enemies/ossivar/AIOssivarDancingLightState.h"
#include "game/components/enemies/ossivar/AIOssivarGrabState.h"
#include "game/components/enemies/ossivar/EnemyDef_Ossivar.h"
#include "game/components/enemies/ossivar/OssivarAIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/enemies/ossivar/OssivarTestWorld.h"

using base::global::CRntString;

namespace {

// Stage decisions are tested by preparing the boss's life ratio and the blackboard's once-flags,
// running CollectAttacks for a stage and comparing the attack names left in the query. The same
// call through the base class gives the reference, so a difference is the definition's own doing.
// The small readers return a marker value when a key was not written, which lets a case prove that
// nothing was forced. Tuning, stages and attack table are read from the registered definition
// without a boss; the box and the state links need Boss first.
class OssivarDefinitionTest : public OssivarWorld {
protected:
    // The definition's own collection for the stage, and the base's.
    std::string Collect(int32_t iStage) {
        // Needs Boss beforehand: the query is built from the attack history of m_pAI and from
        // m_pBoss.
        SAttackQuery query(&m_pAI->GetAttackHistory(), m_pBoss);
        m_pDefinition->CollectAttacks(query, iStage);
        return Names(query);
    }
    std::string CollectBase(int32_t iStage) {
        SAttackQuery query(&m_pAI->GetAttackHistory(), m_pBoss);
        // The qualified name bypasses the override, so the base decision runs on the same
        // definition object and the same history.
        m_pDefinition->CEnemyDefinition::CollectAttacks(query, iStage);
        return Names(query);
    }
    // The boss right of the player, facing him: the melee attacks pass the base decision.
    void FacingTheHero() {
        Boss(300.0f);
        // The boss stands at x 300 and the hero at 0, so the yaw of -1.57 turns him toward -x.
        m_pBoss->SetDirection(base::math::CVector3D(0.0f, -1.57f, 0.0f));
        // The movement's direction is set to the same side as the yaw, so that the two agree on
        // where he is heading.
        CMovementComponent::From(m_pBoss->GetComponentByName("MOVEMENT"))
            ->SetMoveDirection(base::math::CVector3D(-1.0f, 0.0f, 0.0f));
    }
    void SetFlag(const char* szSection, const char* szKey) {
        m_pAI->GetBlackboard().SetBool(CRntString(szSection), CRntString(szKey), true);
    }
    std::string Text(const char* szSection, const char* szKey) {
        // A missing key leaves the "-" in place, so the cases can tell "nothing written" from an
        // attack's flag name.
        CRntString sValue("-");
        m_pAI->GetBlackboard().GetSection(CRntString(szSection))->GetString(CRntString(szKey), sValue);
        return sValue.CStr();
    }
    int32_t Mode() {
        // The marker is -1 because 0 is a usable mode of the dance.
        int32_t iMode = -1;
        m_pAI->GetBlackboard().GetSection(CRntString("DancingLight"))->GetInt(CRntString("dancinglight_mode"), iMode);
        return iMode;
    }
};

TEST_F(OssivarDefinitionTest, TuningStagesAndTable) {
    EXPECT_FLOAT_EQ(m_pDefinition->m_fDropEnergyVelocityFactor, 1.1f);
    EXPECT_TRUE(m_pDefinition->m_bDropEnergyByEvent);
    EXPECT_TRUE(m_pDefinition->m_bDropEnergyInFront);
    EXPECT_FALSE(m_pDefinition->m_bGivePXOnDead);
    EXPECT_TRUE(m_pDefinition->m_bIsBoss);
    EXPECT_TRUE(m_pDefinition->m_bIgnoreCrazyConditions);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fLongDistance, 700.0f);

    struct SStage {
        float m_fRatio;
        const char* m_pHook;
        const char* m_pCounters;
    };
    // Stage 0 has the ratio -1 and no hook; the later stages have 0.7 and 0.4, each with its hook.
    // The counters are written as "name weight" in list order, so a changed order fails as well as
    // a changed weight.
    const SStage kStages[] = {{-1.0f, "", "LANTERN 0.40,SWEEP 0.40"},
                              {0.7f, "OnStage2", "LANTERN 0.33,SWEEP 0.33,CALL 0.33"},
                              {0.4f, "OnStage3", "LANTERN 0.33,SWEEP 0.33,DANCING_LIGHT 0.33"}};
    // An assertion that stops the test, since the loop dereferences the presets 0 to 2.
    ASSERT_EQ(m_pDefinition->GetPresetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const CEnemyPreset* pPreset = m_pDefinition->GetPreset(i);
        EXPECT_FLOAT_EQ(pPreset->m_fLifeRatio, kStages[i].m_fRatio) << i;
        // EXPECT_STREQ treats a null pointer and "" as different, so a null CStr() is mapped to ""
        // before the comparison.
        EXPECT_STREQ(pPreset->m_sActivateFunction.CStr() ? pPreset->m_sActivateFunction.CStr() : "",
                     kStages[i].m_pHook);
        EXPECT_TRUE(pPreset->m_sApplyFunction.IsEmpty());
        EXPECT_FLOAT_EQ(pPreset->m_fReactProbability, 0.5f);
        EXPECT_FLOAT_EQ(pPreset->m_fBlockProbability, 0.0f);
        EXPECT_FLOAT_EQ(pPreset->m_fDodgeProbability, 1.0f);
        EXPECT_FLOAT_EQ(pPreset->m_fAuxValue, 0.75f);
        // Each preset has to point back to the definition that holds it.
        EXPECT_EQ(pPreset->m_pDefinition, m_pDefinition);
        std::string sCounters;
        for (const SBlockCounterAttack& counter : pPreset->m_BlockCounterAttacks) {
            char acWeight[16];
            // Two decimals keep the text comparable: 0.4f prints as " 0.40", which fits the buffer
            // with room to spare.
            std::snprintf(acWeight, sizeof acWeight, " %.2f", counter.m_fWeight);
            sCounters += (sCounters.empty() ? "" : ",") + std::string(counter.m_sAttack.CStr()) + acWeight;
        }
        EXPECT_EQ(sCounters, kStages[i].m_pCounters);
    }
    // The exact value is checked once here, because the rounded text could not tell 0.33 from a
    // third. Three such weights add up to 0.99, not 1.
    EXPECT_EQ(m_pDefinition->GetPreset(1)->m_BlockCounterAttacks.GetHead()->m_value.m_fWeight, 0.33f);

    std::string sTable;
    for (const CAttackDefinition* pAttack : m_pDefinition->GetAttacks()) {
        sTable += (sTable.empty() ? "" : ",") + std::string(pAttack->m_sName.CStr());
        EXPECT_EQ(pAttack->m_iKind, 0);
        EXPECT_EQ(pAttack->m_iRangeClass, 0);
        // Stops the test if a preset is absent, as the inner loop reads three of them for each
        // attack.
        ASSERT_EQ(pAttack->GetPresetCount(), 3) << pAttack->m_sName.CStr();
        // Only the two melee attacks are enabled, and in all three stages. CALL and DANCING_LIGHT
        // stay disabled in the table; they reach a query through the definition's own decision.
        const bool bMelee = pAttack->m_sName == "LANTERN" || pAttack->m_sName == "SWEEP";
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(pAttack->GetPreset(i)->m_bEnabled, bMelee) << pAttack->m_sName.CStr() << i;
    }
    // The order of the table is part of the check: names are joined as the list gives them.
    EXPECT_EQ(sTable,
              "LANTERN,SWEEP,CALL_CUTSCENE,CALL_INTRO,CALL,DANCING_LIGHT_INTRO,DANCING_LIGHT,GRABLEFT,GRABRIGHT");
    EXPECT_STREQ(Attack("LANTERN")->m_sAnimation.CStr(), "attacklantern1");
    EXPECT_FALSE(Attack("LANTERN")->m_bRequireOnScreen);
    EXPECT_STREQ(Attack("GRABRIGHT")->m_sAnimation.CStr(), "grabossivarvarenrightinit");
    // Preset 2 belongs to the last stage. The cast is unchecked and relies on SWEEP's presets
    // being of the default class.
    const auto* pSweep = static_cast<const CAttackPreset_Default*>(Attack("SWEEP")->GetPreset(2));
    EXPECT_FLOAT_EQ(pSweep->m_fMaxDistance, 600.0f);
    EXPECT_EQ(pSweep->m_iMaxPosition, 1);
    EXPECT_FLOAT_EQ(pSweep->m_fAbuseTime, 1.25f);
    EXPECT_FLOAT_EQ(pSweep->m_fAbuseLongDistanceProb, 0.5f);

    // The two forced attacks are calls with their own stage's preset weighed at every distance.
    for (const auto& forced : {std::make_pair("CALL", 1), std::make_pair("DANCING_LIGHT", 2)}) {
        // Each pair holds an attack and the index of its own stage: CALL belongs to preset 1,
        // DANCING_LIGHT to preset 2.
        CAttackDefinition* pAttack = Attack(forced.first);
        // Also guards the cast to CAttackDef_Call made after the loop for the left animation.
        ASSERT_TRUE(CTypedObject::IsA(pAttack, CAttackDef_Call::GetStaticType())) << forced.first;
        for (int32_t i = 0; i < 3; ++i) {
            const auto* pPreset = static_cast<const CAttackPreset_Default*>(pAttack->GetPreset(i));
            // For CALL the probabilities are thus 0, 1, 0 over the three presets, and for
            // DANCING_LIGHT 0, 0, 1, with the short and the long distance alike.
            const bool bOwn = i == forced.second;
            EXPECT_FLOAT_EQ(pPreset->m_fAbuseTime, -1.0f);
            EXPECT_FLOAT_EQ(pPreset->m_fShortDistanceProb, bOwn ? 1.0f : 0.0f) << forced.first << i;
            EXPECT_FLOAT_EQ(pPreset->m_fLongDistanceProb, bOwn ? 1.0f : 0.0f) << forced.first << i;
        }
    }
    EXPECT_STREQ(static_cast<CAttackDef_Call*>(Attack("DANCING_LIGHT"))->m_sLeftAnimation.CStr(),
                 "attackdancinglightleft");
}

TEST_F(OssivarDefinitionTest, StageOneForcesCallBelowFiftyFivePercentUntilTheFlagIsSet) {
    FacingTheHero();
    struct SCase {
        float m_fRatio;
        bool m_bDone;
        bool m_bForced;
    };
    // At 0.55 exactly the melee attacks remain, at 0.54 CALL takes over, and with "attack_50" set
    // the same 0.54 gives the melee attacks again.
    const SCase kCases[] = {{0.6f, false, false}, {0.55f, false, false}, {0.54f, false, true}, {0.54f, true, false}};
    for (const SCase& test : kCases) {
        // Without this the third case would leave "attack_50" under "call_attack", and the fourth,
        // which expects nothing there, would fail.
        m_pAI->GetBlackboard().Clear();
        if (test.m_bDone) SetFlag("Call", "attack_50");
        SetLifeRatio(test.m_fRatio);
        // The base offers both melee attacks in every case, so a lone CALL below shows that the
        // forced attack replaces the list and is not added to it.
        EXPECT_EQ(CollectBase(1), "LANTERN,SWEEP");
        EXPECT_EQ(Collect(1), test.m_bForced ? "CALL" : "LANTERN,SWEEP") << test.m_fRatio << " " << test.m_bDone;
        // The decision records the name of the flag that belongs to the forced call; the call
        // state uses it when it is entered.
        EXPECT_EQ(Text("Call", "call_attack"), test.m_bForced ? "attack_50" : "-") << test.m_fRatio;
    }
    // The same life in another stage forces nothing.
    m_pAI->GetBlackboard().Clear();
    // 0.1 is far below the threshold and no flag is set, so only the stage number can keep CALL
    // out.
    SetLifeRatio(0.1f);
    EXPECT_EQ(Collect(0), "LANTERN,SWEEP");
    EXPECT_EQ(Text("Call", "call_attack"), "-");
}

TEST_F(OssivarDefinitionTest, StageTwoForcesTwoDancesWithTheirModes) {
    FacingTheHero();
    struct SCase {
        float m_fRatio;
        bool m_bFirstDone;
        bool m_bSecondDone;
        const char* m_pFlag;  // null: nothing forced
        int32_t m_iMode;
    };
    // The first dance starts below 0.3, the second below 0.2 and only once the first is done. At
    // 0.19 with no flag the first dance still comes first, with mode 1; with "attack_u" set the
    // same ratio gives "attack_infinite" and mode 2. With both flags set nothing is forced.
    const SCase kCases[] = {
        {0.3f, false, false, nullptr, -1},
        {0.29f, false, false, "attack_u", 1},
        {0.25f, true, false, nullptr, -1},
        {0.2f, true, false, nullptr, -1},
        {0.19f, true, false, "attack_infinite", 2},
        {0.19f, false, false, "attack_u", 1},
        {0.1f, true, true, nullptr, -1},
    };
    for (const SCase& test : kCases) {
        // Removes the flags, the attack name and the mode of the case before, so that each row
        // starts from an empty blackboard.
        m_pAI->GetBlackboard().Clear();
        if (test.m_bFirstDone) SetFlag("DancingLight", "attack_u");
        if (test.m_bSecondDone) SetFlag("DancingLight", "attack_infinite");
        SetLifeRatio(test.m_fRatio);
        EXPECT_EQ(Collect(2), test.m_pFlag != nullptr ? "DANCING_LIGHT" : "LANTERN,SWEEP") << test.m_fRatio;
        EXPECT_EQ(Text("DancingLight", "dancinglight_attack"), test.m_pFlag != nullptr ? test.m_pFlag : "-")
            << test.m_fRatio;
        // The mode is written together with the attack name; -1 means that neither was.
        EXPECT_EQ(Mode(), test.m_iMode) << test.m_fRatio;
    }
}

TEST_F(OssivarDefinitionTest, AnOwnerWithoutLifeKeepsTheBaseResult) {
    // This entity gets no life component, so there is no ratio to compare. Stage 1 is used because
    // a wounded boss would be forced into CALL there.
    CEntity* pOther = Make("Other01", 300.0f);
    SAttackQuery query(nullptr, pOther);
    // The reference is the base's result for the same entity, not a fixed list, so the test does
    // not depend on what the base offers him.
    SAttackQuery base(nullptr, pOther);
    m_pDefinition->CollectAttacks(query, 1);
    m_pDefinition->CEnemyDefinition::CollectAttacks(base, 1);
    EXPECT_EQ(Names(query), Names(base));
}

TEST_F(OssivarDefinitionTest, AttackDistanceAndTheBoxWhileCalling) {
    Boss(300.0f);
    // Rank 2: base + default distance + the diameter, times 1.3.
    EXPECT_FLOAT_EQ(m_pDefinition->GetAttackDistance(2, 0, 0, 10.0f, m_pBoss), (10.0f + 150.0f + 90.0f) * 1.3f);
    base::math::CBox plain;
    // The base's box is the yardstick for all the comparisons that follow.
    m_pDefinition->CEnemyDefinition::GetEntityBounds(m_pBoss, plain);
    // The box is asked for anew each time because it depends on the attack running at that moment.
    const auto boxOf = [&]() {
        base::math::CBox box;
        m_pDefinition->GetEntityBounds(m_pBoss, box);
        return box;
    };
    base::math::CBox box = boxOf();
    EXPECT_FLOAT_EQ(box.m_vMax.y, plain.m_vMax.y);
    ASSERT_TRUE(Launch("LANTERN"));
    EXPECT_FLOAT_EQ(boxOf().m_vMax.y, plain.m_vMax.y);
    // CALL is launched while LANTERN still runs and has to take its place.
    ASSERT_TRUE(Launch("CALL"));
    box = boxOf();
    // Only the top rises, by 500; the sides and the bottom keep the base's values.
    EXPECT_FLOAT_EQ(box.m_vMax.y, plain.m_vMax.y + 500.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.x, plain.m_vMax.x);
    EXPECT_FLOAT_EQ(box.m_vMin.y, plain.m_vMin.y);
    EXPECT_FLOAT_EQ(box.m_vMin.z, plain.m_vMin.z);
    // Ending the attack has to bring the plain box back at once, so the extra height cannot be
    // stored anywhere.
    m_pAttack->EndAttack();
    EXPECT_FLOAT_EQ(boxOf().m_vMax.y, plain.m_vMax.y);
}

TEST_F(OssivarDefinitionTest, TheStateSetAndItsLinks) {
    Boss(300.0f);
    CStateMachine* pMachine = m_pAI->GetStateMachine();
    EXPECT_EQ(pMachine->GetStates().GetCount(), 10);
    // The generic chase is absent because his own chase stands in its place.
    for (const char* szAbsent : {"CAIIdleState", "CAIGoToState", "CAIOutsideCombatZoneState", "CAIChaseState"})
        EXPECT_EQ(StateOf(szAbsent), nullptr) << szAbsent;
    auto* pInitial = static_cast<CInitialState*>(StateOf("CInitialState"));
    auto* pChase = static_cast<CAIOssivarChaseState*>(StateOf("CAIOssivarChaseState"));
    auto* pCall = static_cast<CAIOssivarCallState*>(StateOf("CAIOssivarCallState"));
    auto* pDance = static_cast<CAIOssivarDancingLightState*>(StateOf("CAIOssivarDancingLightState"));
    auto* pGrab = static_cast<CAIOssivarGrabState*>(StateOf("CAIOssivarGrabState"));
    // The links are read through these pointers, so a state that is not registered has to stop the
    // test here.
    ASSERT_TRUE(pInitial && pChase && pCall && pDance && pGrab);
    EXPECT_EQ(pMachine->GetInitialState(), pInitial);
    EXPECT_EQ(pMachine->GetDefaultState(), pInitial);
    EXPECT_EQ(pInitial->GetHandoverState(), pChase);
    EXPECT_STREQ(pChase->GetName().CStr(), "CHASE");
    EXPECT_STREQ(pCall->GetName().CStr(), "CALL");
    EXPECT_STREQ(pDance->GetName().CStr(), "DANCING_LIGHT");
    EXPECT_STREQ(pGrab->GetName().CStr(), "GRAB");
    EXPECT_EQ(CBaseState::FromPtr(pChase->m_CallState), pCall);
    EXPECT_EQ(CBaseState::FromPtr(pChase->m_DancingLightState), pDance);
    EXPECT_EQ(CBaseState::FromPtr(pChase->m_DeadState), StateOf("CAIDeadState"));
    EXPECT_EQ(CBaseState::FromPtr(pChase->m_CrazyState), StateOf("CAICrazyState"));
    // The two links stay null because the states they would lead to are not in his set.
    EXPECT_EQ(CBaseState::FromPtr(pChase->m_OutCombatZoneState), nullptr);
    EXPECT_EQ(CBaseState::FromPtr(pChase->m_GoToState), nullptr);
    EXPECT_EQ(CBaseState::FromPtr(pCall->m_GrabState), pGrab);
    EXPECT_EQ(CBaseState::FromPtr(pDance->m_GrabState), pGrab);
    // The grab leads back to the initial state, which hands over to the chase, so the fight closes
    // into a loop.
    EXPECT_EQ(CBaseState::FromPtr(pGrab->m_ReturnState), pInitial);
    EXPECT_EQ(pChase->GetOwner(), m_pBoss);
    // A null first argument makes the creation report failure.
    EXPECT_FALSE(m_pDefinition->CreateStates(nullptr, m_pBoss));
    // The first update hands over to the chase.
    m_pAI->Reset();
    // Both updates pass no time, so the hand-over must not wait for a timer.
    m_pAI->GetStateMachine()->Update(0.0f);
    m_pAI->GetStateMachine()->Update(0.0f);
    EXPECT_EQ(m_pAI->GetCurrentState(), pChase);
}

}  // namespace
