// The enemy definition: registered defaults, energy counts, distances, bounds,
// typed preset creation and the state maker.
#include <gtest/gtest.h>

#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/core/entity/Entity.h"
#include "game/core/state/BaseState.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/ai/AiTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using EnemyDefinitionTest = AiWorld;

TEST_F(EnemyDefinitionTest, RegisteredMembersStartAtTheirDefaultsAndAreSetByName) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    ASSERT_NE(pDefinition, nullptr);
    struct SCase {
        const char* szName;
        float fDefault;
    } const floats[] = {{"fDefaultDistance", 150.0f},     {"fFrontRowDistance", 300.0f}, {"fShortDistance", -1.0f},
                        {"fCrazyProbability", 1.0f},      {"fCombatMusicWeight", 0.0f},  {"fBatsDamageMult", 1.0f},
                        {"fLifeGainOnIlvaroDodge", -1.0f}};
    for (const SCase& c : floats) {
        // No expected default is -99, so a look-up that reports success without writing the value
        // is caught.
        float fValue = -99.0f;
        EXPECT_TRUE(pDefinition->GetFloatVariable(c.szName, fValue)) << c.szName;
        EXPECT_FLOAT_EQ(fValue, c.fDefault) << c.szName;
    }
    bool bValue = false;
    EXPECT_TRUE(pDefinition->GetBoolVariable("bDropEnergyOnSyncBlock", bValue));
    EXPECT_TRUE(bValue);
    EXPECT_TRUE(pDefinition->SetIntVariable("iEnergyNum", 30));
    // The value set by name is read back from the field itself, which shows that the registered
    // name is bound to that member.
    EXPECT_EQ(pDefinition->m_iEnergyNum, 30);
    EXPECT_TRUE(pDefinition->SetStringVariable("sTravelBookCharclass", "BookA"));
    EXPECT_STREQ(pDefinition->m_sTravelBookCharclass.CStr(), "BookA");
    // Unregistered members keep the constructor's values.
    EXPECT_STREQ(pDefinition->m_sChaseStateClass.CStr(), "CAIChaseState");
    EXPECT_TRUE(pDefinition->m_bJoinsTeam);
    EXPECT_TRUE(pDefinition->m_bLifeFromDefinition);
    EXPECT_FLOAT_EQ(pDefinition->m_fAirHeightTolerance, 0.16f);
    // The member exists and is true, as checked above, but its name is not registered, so the
    // look-up by name fails.
    EXPECT_FALSE(pDefinition->GetBoolVariable("bJoinsTeam", bValue));
}

// A small drop stands for 5 energy and a large one for 25. 30 gives one large and one small; 49
// gives one large and four small, and the last 4 are lost. Exactly 25 is still paid as five small
// drops, while 50 gives two large ones. Below 5 nothing drops.
TEST_F(EnemyDefinitionTest, EnergyIsCountedInLargeAndSmallDrops) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    struct SCase {
        int32_t iEnergy;
        int32_t iLarge;
        int32_t iSmall;
    } const cases[] = {{25, 0, 5}, {24, 0, 4}, {30, 1, 1}, {49, 1, 4}, {50, 2, 0}, {0, 0, 0}, {4, 0, 0}};
    for (const SCase& c : cases) {
        pDefinition->m_iEnergyNum = c.iEnergy;
        EXPECT_EQ(pDefinition->GetLargeEnergyCount(), c.iLarge) << c.iEnergy;
        EXPECT_EQ(pDefinition->GetSmallEnergyCount(), c.iSmall) << c.iEnergy;
    }
}

// The distance is the base of 10, plus 300 for rank 1 or 150 for ranks 2 and 3, plus twice the
// radius of 20. In list 0 the range runs from the sum without the radius part up to the full
// distance: 310 to 350 for rank 1. List 1 moves both ends 60 closer, to 250 and 290, but leaves
// GetAttackDistance unchanged.
TEST_F(EnemyDefinitionTest, DistancesByRankAndListAndTheEntitysBounds) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    CEntity* pEntity = Make("Grunt01", 100.0f);
    pEntity->SetRadius(20.0f);
    struct SCase {
        int32_t iRank;
        int32_t iList;
        float fDistance;
        float fNear;
        float fFar;
    } const cases[] = {
        {1, 0, 10.0f + 300.0f + 40.0f, 310.0f, 350.0f},
        {1, 1, 10.0f + 300.0f + 40.0f, 10.0f + 240.0f, 10.0f + 280.0f},
        {2, 0, 10.0f + 150.0f + 40.0f, 160.0f, 200.0f},
        {3, 1, 10.0f + 150.0f + 40.0f, 10.0f + 90.0f, 10.0f + 130.0f},
    };
    for (const SCase& c : cases) {
        // The label joins rank and list into one number: 31 means rank 3, list 1.
        SCOPED_TRACE(c.iRank * 10 + c.iList);
        EXPECT_FLOAT_EQ(pDefinition->GetAttackDistance(c.iRank, 0, c.iList, 10.0f, pEntity), c.fDistance);
        float fNear = 0.0f, fFar = 0.0f;
        pDefinition->GetDistanceRange(c.iRank, 0, c.iList, 10.0f, pEntity, fNear, fFar);
        EXPECT_FLOAT_EQ(fNear, c.fNear);
        EXPECT_FLOAT_EQ(fFar, c.fFar);
    }
    EXPECT_FLOAT_EQ(pDefinition->GetAttackDistance(2, 0, 0, 10.0f, nullptr), 160.0f) << "no entity, no radius";

    // The box starts with non-zero corners, so the zeros expected after the call without an entity
    // must have been written by it.
    base::math::CBox box(CVector3D(1.0f, 1.0f, 1.0f), CVector3D(2.0f, 2.0f, 2.0f));
    pDefinition->GetEntityBounds(nullptr, box);
    EXPECT_FLOAT_EQ(box.m_vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.z, 0.0f);
    // Each side lies half the dimension plus a margin of 100 from the centre. In x that is 20 +
    // 100 around 100, so -20 to 220; in z it is 10 + 100 around 0. In y the centre is the entity's
    // vertical offset.
    pEntity->SetDimensions(CVector3D(40.0f, 80.0f, 20.0f));
    pDefinition->GetEntityBounds(pEntity, box);
    EXPECT_FLOAT_EQ(box.m_vMin.x, 100.0f - 20.0f - 100.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.x, 100.0f + 20.0f + 100.0f);
    EXPECT_FLOAT_EQ(box.m_vMax.y, pEntity->GetVerticalOffset() + 40.0f + 100.0f);
    EXPECT_FLOAT_EQ(box.m_vMin.z, -10.0f - 100.0f);
}

TEST_F(EnemyDefinitionTest, PresetsAreMadeByTypeAndOwnedByTheDefinition) {
    CEnemyDefinition* pDefinition = test_support::RegisterTestDefinition("Grunt");
    EXPECT_EQ(CEnemyDefinition::CreateEnemyPreset(CTestAIState::GetStaticType()), nullptr) << "not a preset";
    EXPECT_EQ(CEnemyDefinition::CreateEnemyPreset(nullptr), nullptr);
    // The helper adds the preset to the definition, which sets the link back to it and makes it
    // the entry at index 0.
    CEnemyPreset* pPreset = test_support::AddTestPreset(pDefinition, 0.5f);
    ASSERT_NE(pPreset, nullptr);
    EXPECT_EQ(pPreset->m_pDefinition, pDefinition);
    EXPECT_EQ(pDefinition->GetPreset(0), pPreset);
    // An index past the end or below zero gives null, so callers can probe for a preset without
    // knowing the count.
    EXPECT_EQ(pDefinition->GetPreset(1), nullptr);
    EXPECT_EQ(pDefinition->GetPreset(-1), nullptr);
    // The preset's own defaults.
    EXPECT_FLOAT_EQ(pPreset->m_fCounterProbability, 0.7f);
    EXPECT_FLOAT_EQ(pPreset->m_fAttackWaitAfterHit, 2.5f);
    EXPECT_TRUE(pPreset->m_bAuxFlag);
    // The class's "AI" start message names the definition.
    bool bByAir = true;
    EXPECT_FALSE(CEnemyDefinition::FindCharClassDefinition(CRntString("NoSuchClass"), bByAir));
    EXPECT_FALSE(bByAir);
}

// A state has to pass two tests: its type must be one that can be made, and it must derive from
// the required base. CTestAIState is refused when CAIChaseState is required and accepted when
// CAIState is.
TEST_F(EnemyDefinitionTest, StatesAreMadeByTypeCheckedAgainstTheBaseAndAddedToTheMachine) {
    CEntity* pOwner = Make("Grunt", 0.0f);
    CStateMachine machine;
    struct SCase {
        const char* szWhat;
        const CType* pType;
        const CType* pRequired;
        bool bMade;
    } const cases[] = {
        {"no type", nullptr, CBaseState::GetStaticType(), false},
        {"no factory", CEnemyDefinition::GetStaticType(), CBaseState::GetStaticType(), false},
        {"not a state", CEnemyPreset::GetStaticType(), CBaseState::GetStaticType(), false},
        {"not of the required base", CTestAIState::GetStaticType(), CAIChaseState::GetStaticType(), false},
        {"a state", CTestAIState::GetStaticType(), CAIState::GetStaticType(), true},
    };
    // The cases share one machine, so the accepted one has to stay last: a state made earlier
    // would remain in the machine and break the expected count of 0 for the refusals after it.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CBaseState* pState = CEnemyDefinition::MakeState(machine, pOwner, c.pType, c.pRequired);
        ASSERT_EQ(pState != nullptr, c.bMade);
        EXPECT_EQ(machine.GetStates().GetCount(), c.bMade ? 1 : 0) << "a refused object is not kept";
        if (pState == nullptr) continue;
        EXPECT_EQ(pState->GetOwner(), pOwner);
        // The machine files a state under its class name, which is the key to look it up by.
        EXPECT_EQ(machine.GetStates().Find(CRntString("CTestAIState"))->GetValue(), pState);
    }
    // The typed form makes the class itself.
    CAIChaseState* pChase = CEnemyDefinition::MakeState<CAIChaseState>(machine, pOwner);
    ASSERT_NE(pChase, nullptr);
    EXPECT_EQ(pChase->GetOwner(), pOwner);
    EXPECT_EQ(machine.GetStates().GetCount(), 2);
}

}  // namespace
