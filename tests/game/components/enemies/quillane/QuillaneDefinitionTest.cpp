// The Quillane definition: her registered distances and boss values, the
// three stages, the attack table with its presets, her state set, the attack
// distance and the bounds while she charges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AICrazyState.h"
#include "game/components/enemies/quillane/AIQuillaneState.h"
#include "game/components/enemies/quillane/EnemyDef_Quillane.h"
#include "game/components/enemies/quillane/QuillaneAIComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/core/types/SVariable.h"
#include "game/core/types/Type.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "tests/game/components/enemies/quillane/QuillaneTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using QuillaneDefinition = QuillaneWorld;

TEST_F(QuillaneDefinition, RegistersSevenDistancesAndSetsTheBossValues) {
    // Registered in order, as floats, with their defaults (read back after writing over them).
    std::string sOrder;
    // The list is walked in registration order, so the string built from it records the order of
    // the distances as well as their presence.
    const auto* pVariables = CEnemyDef_Quillane::GetStaticType()->GetVariables();
    ASSERT_NE(pVariables, nullptr);
    for (auto* e = pVariables->GetHead(); e != nullptr; e = e->GetNext()) {
        const SVariable* pVariable = e->GetValue();
        // The prefix is eleven characters long, so index 11 is the letter that follows it:
        // "m_fDistanceC" adds "C". Other variables of the definition are passed over.
        if (std::strncmp(pVariable->m_sName.CStr(), "m_fDistance", 11) != 0) continue;
        EXPECT_EQ(pVariable->m_iType, 'f') << pVariable->m_sName.CStr();
        sOrder += pVariable->m_sName.CStr()[11];
    }
    // One comparison covers number and order: a missing, extra or swapped distance gives a
    // different string.
    EXPECT_EQ(sOrder, "ABCDEFG");
    CEnemyDef_Quillane fresh;
    // 7.0 differs from both defaults, 0 and 1500, so an ApplyDefaults that wrote nothing could not
    // pass the two checks after it.
    fresh.m_fDistanceA = fresh.m_fDistanceG = 7.0f;
    fresh.ApplyDefaults();
    EXPECT_FLOAT_EQ(fresh.m_fDistanceA, 0.0f);
    EXPECT_FLOAT_EQ(fresh.m_fDistanceG, 1500.0f);
    // From here on the definition is the one the fixture got from the team manager by name, not
    // the local one just filled with defaults.
    EXPECT_FLOAT_EQ(m_pDefinition->m_fDistanceB, 250.0f);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fDistanceG, 1500.0f);
    EXPECT_TRUE(m_pDefinition->m_bDropEnergyByEvent);
    EXPECT_FALSE(m_pDefinition->m_bDropEnergyOnSyncBlock);
    EXPECT_TRUE(m_pDefinition->m_bForceAllBlocksSynchronized);
    EXPECT_FALSE(m_pDefinition->m_bGivePXOnDead);
    EXPECT_TRUE(m_pDefinition->m_bIsBoss);
    EXPECT_TRUE(m_pDefinition->m_bIgnoreCrazyConditions);
    EXPECT_TRUE(m_pDefinition->m_bPlayCrazyAction);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fShortDistance, 400.0f);
    EXPECT_FLOAT_EQ(m_pDefinition->m_fLongDistance, 700.0f);

    ASSERT_EQ(m_pDefinition->GetPresetCount(), 3);
    // The index is the stage. Stage 0 has a ratio of -1 and neither action nor hook; stages 1 and
    // 2 name both. The states test relies on "angry1" and "OnStage1" when it makes a stage change
    // pending.
    const struct {
        float fRatio;
        const char* szAction;
        const char* szHook;
    } presets[] = {{-1.0f, "", ""}, {0.75f, "angry1", "OnStage1"}, {0.5f, "angry2", "OnStage2"}};
    for (int32_t i = 0; i < 3; ++i) {
        const CEnemyPreset* pPreset = m_pDefinition->GetPreset(i);
        EXPECT_FLOAT_EQ(pPreset->m_fLifeRatio, presets[i].fRatio) << i;
        EXPECT_STREQ(pPreset->m_sIdleAction.CStr(), presets[i].szAction) << i;
        EXPECT_STREQ(pPreset->m_sApplyFunction.CStr(), presets[i].szHook) << i;
        // Each preset points back to the definition that holds it, and the loop checks this link
        // for all three.
        EXPECT_EQ(pPreset->m_pDefinition, m_pDefinition) << i;
    }
}

// The rows stand in the order of the attack list, and each row's cells are indexed by stage. The
// waits and the choice of attacks in the states test rest on these numbers.
TEST_F(QuillaneDefinition, TheAttackTableHasThreeQuillanePresetsPerAttack) {
    // Per preset: the distance (-2: disabled) and the next-attack time.
    struct SCell {
        float fDistance;
        float fNext;
    };
    // The mark for a disabled cell has to differ from -1, because -1 is the distance GRAB really
    // has in its enabled stage 2 preset.
    constexpr SCell kOff = {-2.0f, 0.0f};
    const struct {
        const char* szName;
        const char* szAnimation;
        bool bScripts;
        SCell cells[3];
    } rows[] = {
        {"STAB_B", "attackstab", true, {kOff, {250.0f, 1.5f}, {250.0f, 1.5f}}},
        {"STAB_C", "attackstab", true, {{500.0f, 2.0f}, {500.0f, 1.5f}, {500.0f, 1.5f}}},
        {"STAB_D", "attackstab", true, {{750.0f, 2.0f}, kOff, kOff}},
        {"STAB_E", "attackstab", true, {kOff, kOff, kOff}},
        {"CHARGE_B", "attackchargeinit", false, {kOff, kOff, kOff}},
        {"CHARGE_C", "attackchargeinit", false, {kOff, {750.0f, 1.5f}, {750.0f, 1.5f}}},
        {"CHARGE_D", "attackchargeinit", false, {kOff, {750.0f, 1.5f}, {750.0f, 1.5f}}},
        {"CHARGE_E", "attackchargeinit", false, {kOff, kOff, kOff}},
        {"GRAB", "grabinit", false, {kOff, kOff, {-1.0f, 1.5f}}},
    };
    ASSERT_EQ(m_pDefinition->GetAttacks().GetCount(), 9);
    // The list node and the row advance together, so an attack in the wrong place fails on its
    // name even when all nine are there.
    auto* pNode = m_pDefinition->GetAttacks().GetHead();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.szName);
        ASSERT_NE(pNode, nullptr);
        const CAttackDefinition* pAttack = pNode->m_value;
        // The node moves on before the checks, so nothing further down in the loop body has to
        // take care of it.
        pNode = pNode->m_pNext;
        EXPECT_STREQ(pAttack->m_sName.CStr(), row.szName);
        EXPECT_STREQ(pAttack->m_sAnimation.CStr(), row.szAnimation);
        EXPECT_EQ(pAttack->m_iKind, 0);
        EXPECT_EQ(pAttack->m_iRangeClass, 0);
        // The stab rows carry both script functions and the rest must have empty names. The
        // charge's script calls, seen in the states test, therefore do not come from this table.
        EXPECT_STREQ(pAttack->m_sLaunchFunction.CStr(), row.bScripts ? "Quillane.OnStartStabAttack" : "");
        EXPECT_STREQ(pAttack->m_sEndFunction.CStr(), row.bScripts ? "Quillane.OnEndStabAttack" : "");
        ASSERT_EQ(pAttack->GetPresetCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            const CAttackPreset* pBase = pAttack->GetPreset(i);
            // The type is asserted first because the static_cast that follows checks nothing
            // itself.
            ASSERT_TRUE(CTypedObject::IsA(pBase, CAttackPreset_Quillane::GetStaticType()));
            const auto* pPreset = static_cast<const CAttackPreset_Quillane*>(pBase);
            EXPECT_EQ(pPreset->m_pAttack, pAttack);
            const SCell& cell = row.cells[i];
            // The limit lies between the two negative values: -2 is taken as disabled, while
            // GRAB's -1 in stage 2 goes on to the checks for an enabled preset.
            if (cell.fDistance < -1.5f) {
                // Disabled: only the flag cleared, the registered defaults kept.
                EXPECT_FALSE(pPreset->m_bEnabled) << i;
                EXPECT_FLOAT_EQ(pPreset->m_fDistance, -1.0f) << i;
                EXPECT_FLOAT_EQ(pPreset->m_fMinNextAttackTime, 2.5f) << i;
                EXPECT_FLOAT_EQ(pPreset->m_fMaxNextAttackTime, 5.0f) << i;
                EXPECT_FLOAT_EQ(pPreset->m_fProbability, 0.0f) << i;
                continue;
            }
            EXPECT_TRUE(pPreset->m_bEnabled) << i;
            EXPECT_FLOAT_EQ(pPreset->m_fDistance, cell.fDistance) << i;
            // Minimum and maximum are the same for an enabled preset, so its time has no spread.
            // STAB_C in stage 0 has 2.0 for both, where a disabled preset keeps the range from 2.5
            // to 5.0.
            EXPECT_FLOAT_EQ(pPreset->m_fMinNextAttackTime, cell.fNext) << i;
            EXPECT_FLOAT_EQ(pPreset->m_fMaxNextAttackTime, cell.fNext) << i;
            EXPECT_FLOAT_EQ(pPreset->m_fProbability, 0.5f) << i;
        }
    }
}

// Checks the outer machine first, then the machine nested in the QUILLANE state. Both find their
// states by class name, which differs from the name a state reports: "CAIQuillaneState" reports
// "QUILLANE".
TEST_F(QuillaneDefinition, HerStateSetIsQuillaneAndCrazyLinkedBothWays) {
    CStateMachine machine;
    // Without a machine to fill, the call has to report failure.
    EXPECT_FALSE(m_pDefinition->CreateStates(nullptr, m_pPlayer));
    ASSERT_TRUE(m_pDefinition->CreateStates(&machine, m_pPlayer));
    EXPECT_EQ(machine.GetStates().GetCount(), 2);
    auto* pQuillaneElement = machine.GetStates().Find(CRntString("CAIQuillaneState"));
    auto* pCrazyElement = machine.GetStates().Find(CRntString("CAICrazyState"));
    // Both elements are asserted before use, as they are dereferenced and cast without a further
    // check.
    ASSERT_TRUE(pQuillaneElement != nullptr && pCrazyElement != nullptr);
    auto* pQuillane = static_cast<CAIQuillaneState*>(pQuillaneElement->GetValue());
    auto* pCrazy = static_cast<CAICrazyState*>(pCrazyElement->GetValue());
    EXPECT_STREQ(pQuillane->GetName().CStr(), "QUILLANE");
    EXPECT_EQ(machine.GetInitialState(), pQuillane);
    EXPECT_EQ(machine.GetDefaultState(), pQuillane);
    // The links are compared as objects through FromPtr. QUILLANE leads to CRAZY and CRAZY returns
    // to QUILLANE, which is the round trip the last states test makes.
    EXPECT_EQ(CBaseState::FromPtr(pQuillane->m_CrazyState), pCrazy);
    EXPECT_EQ(CBaseState::FromPtr(pCrazy->m_ReturnState), pQuillane);
    // Links she does not use must stay null, so that CRAZY is the one state among those tested
    // that she can be sent to.
    for (const CBaseState::TStatePtr* pLink :
         {&pQuillane->m_DeadState, &pQuillane->m_BumpedState, &pQuillane->m_IgnoredState, &pQuillane->m_GoToState,
          &pQuillane->m_OutCombatZoneState, &pQuillane->m_PlayerDeadState})
        EXPECT_EQ(CBaseState::FromPtr(*pLink), nullptr);

    // Her substates, by class and name; INITIAL first, UNDERGROUND to go back to.
    CStateMachine* pSub = pQuillane->GetSubstateMachine();
    ASSERT_NE(pSub, nullptr);
    const struct {
        const char* szClass;
        const char* szName;
    } substates[] = {{"CAIQuillaneState_Initial", "QUILLANE_INITIAL"},
                     {"CAIQuillaneState_Underground", "QUILLANE_UNDERGROUND"},
                     {"CAIQuillaneState_Stab", "QUILLANE_STAB"},
                     {"CAIQuillaneState_Charge", "QUILLANE_CHARGE"},
                     {"CAIQuillaneState_Grab", "QUILLANE_GRAB"}};
    // With exactly five states and five different class names found below, no further substate can
    // be present.
    EXPECT_EQ(pSub->GetStates().GetCount(), 5);
    for (const auto& s : substates) {
        auto* pElement = pSub->GetStates().Find(CRntString(s.szClass));
        ASSERT_NE(pElement, nullptr) << s.szClass;
        EXPECT_STREQ(pElement->GetValue()->GetName().CStr(), s.szName);
    }
    // The initial and the default substate differ on purpose: the opening runs from INITIAL, while
    // UNDERGROUND is where the substates stand after CRAZY has taken her out.
    EXPECT_STREQ(pSub->GetInitialState()->GetName().CStr(), "QUILLANE_INITIAL");
    EXPECT_STREQ(pSub->GetDefaultState()->GetName().CStr(), "QUILLANE_UNDERGROUND");

    // Made by name, as character classes and scripts do.
    for (const char* szClass : {"CQuillaneAIComponent", "CAIQuillaneState_Attack"}) {
        // The caller owns the object made by name, so each one is deleted within its own pass of
        // the loop.
        CTypedObject* pObject = CreateTypedObjectByName<CTypedObject>(CRntString(szClass), base::mem::E_ALLOC_AI);
        EXPECT_NE(pObject, nullptr) << szClass;
        base::mem::Delete(pObject);
    }
}

TEST_F(QuillaneDefinition, AttackDistancesAreFiveTimesTheBaseAndChargeBoundsGrowUpAndDown) {
    CEntity* pBoss = Make("Boss01", 100.0f);
    pBoss->SetRadius(50.0f);
    // The qualified call goes round the override and gives the base distance for the same
    // arguments. The check is thus on the factor of five, whatever the base value is.
    const float fBase = m_pDefinition->CEnemyDefinition::GetAttackDistance(2, 0, 0, 10.0f, pBoss);
    EXPECT_FLOAT_EQ(m_pDefinition->GetAttackDistance(2, 0, 0, 10.0f, pBoss), 5.0f * fBase);

    base::math::CBox plain;
    // The plain box must be taken before the flag is set, since it is the measure for both later
    // boxes.
    m_pDefinition->GetEntityBounds(pBoss, plain);
    CBlackboard& blackboard = CGameManager::Get().GetGameBlackboard();
    // The flag lives on the game's blackboard, not on the boss, and the bounds are asked for again
    // after each change of it.
    blackboard.SetBool(CRntString("QUILLANE"), CRntString("charge_bounding"), true);
    base::math::CBox charging;
    m_pDefinition->GetEntityBounds(pBoss, charging);
    // The box grows by 300 at each end, so it is 600 taller while she charges.
    EXPECT_FLOAT_EQ(charging.m_vMax.y, plain.m_vMax.y + 300.0f);
    EXPECT_FLOAT_EQ(charging.m_vMin.y, plain.m_vMin.y - 300.0f);
    // The four sides along x and z must not move: the growth is vertical only.
    for (const auto& [fGot, fWant] : {std::pair{charging.m_vMin.x, plain.m_vMin.x},
                                      {charging.m_vMax.x, plain.m_vMax.x},
                                      {charging.m_vMin.z, plain.m_vMin.z},
                                      {charging.m_vMax.z, plain.m_vMax.z}})
        EXPECT_FLOAT_EQ(fGot, fWant);
    // Clearing the flag has to bring the old height back, which shows that the larger box is not
    // kept between calls.
    blackboard.SetBool(CRntString("QUILLANE"), CRntString("charge_bounding"), false);
    base::math::CBox after;
    m_pDefinition->GetEntityBounds(pBoss, after);
    EXPECT_FLOAT_EQ(after.m_vMax.y, plain.m_vMax.y);
}

}  // namespace
