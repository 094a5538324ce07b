// The gargoyles' definitions: the flying gargoyle's presets, range and four
// fire attacks (the meteor only from half life), and the three statues' one
// preset, empty table, life from the class and single state.
#include <gtest/gtest.h>

#include <string>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_Meteor.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/gargoyle/EnemyDef_Gargoyle.h"
#include "game/core/state/StateMachine.h"
#include "game/world/teams/TeamManager.h"
#include "tests/game/components/enemies/gargoyle/StatueTestWorld.h"

using base::global::CRntString;

namespace {

// Adds to the statue world a way to get a definition by class and name. The tests call it before
// Statue, which takes the definition's name to build an entity from it.
class GargoyleDefinition : public StatueWorld {
protected:
    // Asks the team manager for a definition of the class under the given name, then looks it up
    // again by that name alone. EXPECT is used because gtest's fatal assertions cannot stand in a
    // function that returns a value. The callers therefore check the result for null themselves.
    CEnemyDefinition* Definition(const char* szClass, const char* szName) {
        CTeamManager& team = *CTeamManager::GetInstance();
        EXPECT_TRUE(team.GetEnemyDefinition(CRntString(szClass), CRntString(szName)));
        return CEnemyDefinition::From(team.FindEnemyDefinition(CRntString(szName)));
    }
};

TEST_F(GargoyleDefinition, FlyingGargoyleHasTwoPresetsAndFourFireAttacks) {
    auto* pDefinition = static_cast<CEnemyDef_Gargoyle*>(Definition("CEnemyDef_Gargoyle", "GargoyleDef"));
    ASSERT_NE(pDefinition, nullptr);
    EXPECT_TRUE(pDefinition->m_bCanAttackByAir);
    EXPECT_TRUE(pDefinition->m_bJoinsTeam);
    EXPECT_EQ(pDefinition->m_fShortDistance, 600.0f);
    EXPECT_EQ(pDefinition->m_fLongDistance, 900.0f);
    ASSERT_EQ(pDefinition->GetPresetCount(), 2);
    // The first preset has -1 in place of a life share, as the statues' single preset does below.
    // The second has 0.5, half life.
    EXPECT_EQ(pDefinition->GetPreset(0)->m_fLifeRatio, -1.0f);
    EXPECT_EQ(pDefinition->GetPreset(1)->m_fLifeRatio, 0.5f);
    EXPECT_EQ(pDefinition->GetPreset(1)->m_sActivateFunction, CRntString("ActivateSmokeFX"));
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(pDefinition->GetPreset(i)->m_fReactProbability, 0.5f);
        EXPECT_EQ(pDefinition->GetPreset(i)->m_fBlockProbability, 1.0f);
        EXPECT_EQ(pDefinition->GetPreset(i)->m_fDodgeProbability, 0.0f);
    }

    // One expected attack. Each two-element array is indexed by preset: element 0 for the first,
    // element 1 for the one from half life.
    struct SRow {
        const char* m_pName;
        const char* m_pAnimation;
        float m_fMin[2];
        float m_fMax[2];
        int32_t m_iFlags[2];
        bool m_bEnabled[2];
    };
    // The rows must stand in the order of the definition's own attack list, because the loop below
    // walks both side by side. Only METEOR differs between the presets: it is disabled with
    // distances of -1 in the first, and enabled from 400 to 600 in the second.
    const SRow rows[] = {
        {"FIRE", "attackfire", {100.0f, 100.0f}, {400.0f, 400.0f}, {0, 0}, {true, true}},
        {"FIREWALL", "attackfirewall", {100.0f, 100.0f}, {600.0f, 600.0f}, {0, 0}, {true, true}},
        {"TSUNAMI", "attacktsunami", {100.0f, 100.0f}, {900.0f, 900.0f}, {1, 1}, {true, true}},
        {"METEOR", "attackmeteor", {-1.0f, 400.0f}, {-1.0f, 600.0f}, {0, 1}, {false, true}},
    };
    // The count must be exact before the loop starts, as the iterator moves on once per row and is
    // not compared with the end.
    ASSERT_EQ(pDefinition->GetAttacks().GetCount(), 4u);
    auto it = pDefinition->GetAttacks().begin();
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_pName);
        const CAttackDefinition* pAttack = *it;
        ++it;
        EXPECT_EQ(pAttack->m_sName, CRntString(row.m_pName));
        EXPECT_EQ(pAttack->m_sAnimation, CRntString(row.m_pAnimation));
        EXPECT_EQ(pAttack->m_iKind, 1);
        EXPECT_EQ(pAttack->m_iRangeClass, 0);
        EXPECT_TRUE(pAttack->m_bCheckCanDodge);
        ASSERT_EQ(pAttack->GetPresetCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const auto* pPreset = static_cast<const CAttackPreset_Default*>(pAttack->GetPreset(i));
            // This check has to come before the fields below are read, because the cast above does
            // not test the type.
            ASSERT_TRUE(CTypedObject::IsA(pPreset, CAttackPreset_Default::GetStaticType()));
            EXPECT_EQ(pPreset->m_bEnabled, row.m_bEnabled[i]);
            EXPECT_EQ(pPreset->m_fMinDistance, row.m_fMin[i]);
            EXPECT_EQ(pPreset->m_fMaxDistance, row.m_fMax[i]);
            EXPECT_EQ(pPreset->m_iTargetStateFlags, row.m_iFlags[i]);
            // The disabled meteor keeps every default.
            EXPECT_EQ(pPreset->m_iMaxPosition, row.m_bEnabled[i] ? 1 : -1);
            // The enabled flag picks the expected value. METEOR in preset 0 expects -1 here and a
            // next attack time of 2.5 to 5. The other seven pairs of attack and preset expect 1.75
            // and a time of 1.5 to 2.
            EXPECT_EQ(pPreset->m_fAbuseTime, row.m_bEnabled[i] ? 1.75f : -1.0f);
            EXPECT_EQ(pPreset->m_fMinNextAttackTime, row.m_bEnabled[i] ? 1.5f : 2.5f);
            EXPECT_EQ(pPreset->m_fMaxNextAttackTime, row.m_bEnabled[i] ? 2.0f : 5.0f);
            EXPECT_EQ(pPreset->m_fMediumDistanceProb, row.m_bEnabled[i] ? 0.33f : 0.0f);
            EXPECT_EQ(pPreset->m_fAbuseLongDistanceProb, row.m_bEnabled[i] ? 1.0f : 0.0f);
        }
    }
    const auto* pMeteor = static_cast<const CAttackDef_Meteor*>(pDefinition->FindAttack(CRntString("METEOR")));
    ASSERT_TRUE(CTypedObject::IsA(pMeteor, CAttackDef_Meteor::GetStaticType()));
    EXPECT_EQ(pMeteor->m_sEndAnimation, CRntString("attackmeteorend"));

    // The range: both bounds of the base range times 1.2 (rank 2: the default distance 150).
    float fNear = 0.0f;
    float fFar = 0.0f;
    // Both bounds of the base range are 200 here, and 200 * 1.2 = 240, so near and far meet in a
    // single distance. The entity is null, so the range has to be worked out without one.
    pDefinition->GetDistanceRange(2, 0, 0, 50.0f, nullptr, fNear, fFar);
    EXPECT_FLOAT_EQ(fNear, 240.0f);
    EXPECT_FLOAT_EQ(fFar, 240.0f);

    // The standard state set, the chase state the plain one.
    Statue("Gargoyle01", 0.0f, 300.0f, "GargoyleDef");
    // States are looked up by their class name. Finding these two shows that the flying gargoyle
    // gets more than the single state the statues have.
    EXPECT_NE(m_pStatueAI->GetStateMachine()->GetStates().Find(CRntString("CAIChaseState")), nullptr);
    EXPECT_NE(m_pStatueAI->GetStateMachine()->GetStates().Find(CRntString("CAIIgnoredState")), nullptr);
}

TEST_F(GargoyleDefinition, StatuesTakeTheirLifeFromTheClassAndHaveOneState) {
    // m_pState is the class name under which the machine stores the state, while m_pStateName is
    // the name the state gives for itself. The two differ, so each is checked separately.
    struct SRow {
        const char* m_pClass;
        const char* m_pState;
        const char* m_pStateName;
    };
    const SRow rows[] = {
        {"CEnemyDef_GargoyleFireThrower", "CAIGargoyleFireThrowerState", "GARGOYLE_FIRE_THROWER"},
        {"CEnemyDef_GargoylePuzzleLift", "CAIGargoylePuzzleLiftState", "GARGOYLE_PUZZLE_LIFT"},
        {"CEnemyDef_GargoyleRappel", "CAIGargoyleRappelState", "GARGOYLE_RAPPEL"},
    };
    // Numbers the definitions and statues, giving StatueDef0 with Statue0 up to StatueDef2 with
    // Statue2. The rows share one world and one team manager, so each needs names of its own.
    int iRow = 0;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_pClass);
        const std::string sName = "StatueDef" + std::to_string(iRow);
        CEnemyDefinition* pDefinition = Definition(row.m_pClass, sName.c_str());
        ASSERT_NE(pDefinition, nullptr);
        EXPECT_FALSE(pDefinition->m_bLifeFromDefinition);
        EXPECT_FALSE(pDefinition->m_bJoinsTeam);
        EXPECT_EQ(pDefinition->GetPresetCount(), 1);
        EXPECT_EQ(pDefinition->GetPreset(0)->m_fLifeRatio, -1.0f);
        EXPECT_EQ(pDefinition->GetAttacks().GetCount(), 0u);
        // Both arguments are null, so a statue's definition has to answer false without using
        // them. The statue made below still ends up with one state.
        EXPECT_FALSE(pDefinition->CreateStates(nullptr, nullptr));

        // Statue takes the definition's name, so the definition must already be registered by the
        // call above. The temporary string for the entity's name lives until the end of this
        // statement, which covers the whole call.
        CBaseState* pState = Statue(("Statue" + std::to_string(iRow)).c_str(), 0.0f, 0.0f, sName.c_str());
        ++iRow;
        ASSERT_NE(pState, nullptr);
        CStateMachine* pMachine = m_pStatueAI->GetStateMachine();
        EXPECT_EQ(pMachine->GetStates().GetCount(), 1u);
        EXPECT_NE(pMachine->GetStates().Find(CRntString(row.m_pState)), nullptr);
        // The returned state must be the very object the machine is running, so the statue is
        // already in its only state without any update.
        EXPECT_EQ(pMachine->GetCurrentState(), pState);
        EXPECT_EQ(pState->GetName(), CRntString(row.m_pStateName));
    }
}

}  // namespace
