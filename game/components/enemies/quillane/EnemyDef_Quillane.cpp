// CEnemyDef_Quillane: the tuning, the stages, the attack table and the state set.
#include "game/components/enemies/quillane/EnemyDef_Quillane.h"

#include <algorithm>

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AICrazyState.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/quillane/AIQuillaneState.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/state/StateMachine.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Turns constant tables into the boss definition and adapts a few base behaviours to her. One
// table gives the life stages, the other the attacks with one preset per stage; both use the
// position as the stage number, so their orders have to agree. Attack rows name their distance
// through a member pointer, so BuildAttackTable copies the value the registered member holds at
// that moment, and a later change to the member does not reach presets already built. CreateStates
// links her fight state with the crazy state, and the bounds follow a flag on the game blackboard.
DEFINE_TYPE(CEnemyDef_Quillane) {
    TYPE_VAR(m_fDistanceA, 'f', 0.0f);
    TYPE_VAR(m_fDistanceB, 'f', 250.0f);
    TYPE_VAR(m_fDistanceC, 'f', 500.0f);
    TYPE_VAR(m_fDistanceD, 'f', 750.0f);
    TYPE_VAR(m_fDistanceE, 'f', 1000.0f);
    TYPE_VAR(m_fDistanceF, 'f', 1250.0f);
    TYPE_VAR(m_fDistanceG, 'f', 1500.0f);
}

namespace {

using TDistance = float CEnemyDef_Quillane::*;

// One preset of a row: off, or on with the distance member (none: -1 kept) and the next-attack time.
struct SPresetCell {
    bool m_bEnabled;
    TDistance m_pDistance;
    float m_fNextAttackTime;
};

// The last two fields are never read: BuildAttackTable moves on as soon as it has copied the off
// flag.
constexpr SPresetCell kOff = {false, nullptr, 0.0f};

// The three cells belong to stages 0, 1 and 2, in the order of kPresetTable.
struct SAttackRow {
    const char* m_pName;
    const char* m_pAnimation;
    // When set, the attack gets the launch and end script functions named below.
    bool m_bStabScripts;
    SPresetCell m_aPresets[3];
};

constexpr const char* kStabLaunch = "Quillane.OnStartStabAttack";
constexpr const char* kStabEnd = "Quillane.OnEndStabAttack";

// Stage 0 enables only STAB_C and STAB_D; stage 1 has STAB_B, STAB_C, CHARGE_C and CHARGE_D; stage
// 2 adds GRAB. Rows that are off in all stages still create an attack with three disabled presets.
// The letter in a name does not fix the distance: CHARGE_C and CHARGE_D both use m_fDistanceD.
const SAttackRow kAttackTable[] = {
    {"STAB_B",
     "attackstab",
     true,
     {kOff, {true, &CEnemyDef_Quillane::m_fDistanceB, 1.5f}, {true, &CEnemyDef_Quillane::m_fDistanceB, 1.5f}}},
    {"STAB_C",
     "attackstab",
     true,
     {{true, &CEnemyDef_Quillane::m_fDistanceC, 2.0f},
      {true, &CEnemyDef_Quillane::m_fDistanceC, 1.5f},
      {true, &CEnemyDef_Quillane::m_fDistanceC, 1.5f}}},
    {"STAB_D", "attackstab", true, {{true, &CEnemyDef_Quillane::m_fDistanceD, 2.0f}, kOff, kOff}},
    {"STAB_E", "attackstab", true, {kOff, kOff, kOff}},
    {"CHARGE_B", "attackchargeinit", false, {kOff, kOff, kOff}},
    {"CHARGE_C",
     "attackchargeinit",
     false,
     {kOff, {true, &CEnemyDef_Quillane::m_fDistanceD, 1.5f}, {true, &CEnemyDef_Quillane::m_fDistanceD, 1.5f}}},
    {"CHARGE_D",
     "attackchargeinit",
     false,
     {kOff, {true, &CEnemyDef_Quillane::m_fDistanceD, 1.5f}, {true, &CEnemyDef_Quillane::m_fDistanceD, 1.5f}}},
    {"CHARGE_E", "attackchargeinit", false, {kOff, kOff, kOff}},
    {"GRAB", "grabinit", false, {kOff, kOff, {true, nullptr, 1.5f}}},
};

struct SPresetRow {
    float m_fLifeRatio;
    const char* m_pAction;
    const char* m_pHook;
};

// The position is the stage number used by the attack presets and by the saved stage, so inserting
// or moving a row also means changing the cells of each attack row.
const SPresetRow kPresetTable[] = {
    {-1.0f, "", ""},
    {0.75f, "angry1", "OnStage1"},
    {0.5f, "angry2", "OnStage2"},
};

}  // namespace

CEnemyDef_Quillane::CEnemyDef_Quillane() = default;

CEnemyDef_Quillane::~CEnemyDef_Quillane() = default;

void CEnemyDef_Quillane::ApplyDefaults() {
    // The base goes first, so that its defaults cannot overwrite the boss values below.
    CEnemyDefinition::ApplyDefaults();
    m_bDropEnergyByEvent = true;
    m_bDropEnergyOnSyncBlock = false;
    m_bForceAllBlocksSynchronized = true;
    m_bGivePXOnDead = false;
    m_bIsBoss = true;
    m_bIgnoreCrazyConditions = true;
    m_bPlayCrazyAction = true;
}

void CEnemyDef_Quillane::BuildPresets() {
    for (const SPresetRow& row : kPresetTable) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory: the later stages are missing
        pPreset->m_fLifeRatio = row.m_fLifeRatio;
        pPreset->m_sIdleAction = row.m_pAction;
        pPreset->m_sApplyFunction = row.m_pHook;
        if (!AddPreset(pPreset)) {
            // A preset that was not added still belongs to this method and has to be freed here.
            // Stopping, instead of skipping the row, keeps later presets from sliding into a lower
            // stage number.
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_Quillane::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SAttackRow& row : kAttackTable) {
        CAttackDefinition* pAttack = attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                                                            {.m_pName = row.m_pName, .m_pAnimation = row.m_pAnimation});
        if (pAttack == nullptr) return;  // no memory: the rest of the table is missing
        if (row.m_bStabScripts) {
            pAttack->m_sLaunchFunction = kStabLaunch;
            pAttack->m_sEndFunction = kStabEnd;
        }
        // Cells are added strictly in order and a failure ends the row, so a preset's index stays
        // equal to its stage.
        for (const SPresetCell& cell : row.m_aPresets) {
            CAttackPreset* pCreated = CreateQuillaneAttackPreset(CAttackPreset_Quillane::GetStaticType());
            if (pCreated == nullptr) break;  // no memory: the attack serves the earlier stages only
            if (!pAttack->AddPreset(pCreated)) {
                base::mem::Delete(pCreated);
                break;
            }
            // The cast relies on the type requested from CreateQuillaneAttackPreset above.
            auto* pPreset = static_cast<CAttackPreset_Quillane*>(pCreated);
            pPreset->m_bEnabled = cell.m_bEnabled;
            // The disabled preset has already been added and holds its place; without it the next
            // cell would land one stage too early.
            if (!cell.m_bEnabled) continue;
            // A cell without a distance, such as GRAB's, leaves the preset's own value in place.
            if (cell.m_pDistance != nullptr) pPreset->m_fDistance = this->*cell.m_pDistance;
            // Minimum and maximum are equal, so the time is fixed: STAB_C gets 2 s in stage 0 and
            // 1.5 s in the later two.
            pPreset->m_fMinNextAttackTime = cell.m_fNextAttackTime;
            pPreset->m_fMaxNextAttackTime = cell.m_fNextAttackTime;
            pPreset->m_fProbability = kPresetProbability;
        }
    }
}

bool CEnemyDef_Quillane::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    if (pMachine == nullptr) return false;  // no machine, no states
    CAIQuillaneState* pQuillane = MakeState<CAIQuillaneState>(*pMachine, pOwner);
    CAICrazyState* pCrazy = MakeState<CAICrazyState>(*pMachine, pOwner);
    if (pQuillane == nullptr) return true;  // no memory: the machine stays empty
    pMachine->SetInitialState(pQuillane);
    pMachine->SetDefaultState(pQuillane);
    // The crazy state is optional: without it the link stays unset and her fight state still runs
    // as initial and default state.
    if (pCrazy != nullptr) {
        pQuillane->m_CrazyState = CBaseState::MakePtr(pCrazy);
        pCrazy->m_ReturnState = CBaseState::MakePtr(pQuillane);
    }
    return true;
}

float CEnemyDef_Quillane::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                            CEntity* pEntity) {
    // The factor scales the base's result, not fBase: a result of 100 becomes 500.
    return CEnemyDefinition::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity) * kAttackDistanceFactor;
}

void CEnemyDef_Quillane::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDefinition::GetEntityBounds(pEntity, box);
    // Stays false when the section is missing, so the base's box is then returned unchanged.
    bool bCharging = false;
    CBlackboard::CSection* pSection = world::GetGameBlackboard().GetSection(CRntString(quillane::kSection));
    if (pSection != nullptr) pSection->GetBool(CRntString(quillane::kChargeBounding), bCharging);
    if (!bCharging) return;
    // Both points are computed before the loop, because the loop changes the box they are taken
    // from. A box from 0 to 200 in y becomes -300 to 500, while x and z keep their range.
    const CVector3D aPoints[] = {
        CVector3D(box.m_vMax.x, box.m_vMax.y + kChargeBoundsGrowth, box.m_vMax.z),
        CVector3D(box.m_vMin.x, box.m_vMin.y - kChargeBoundsGrowth, box.m_vMin.z),
    };
    for (const CVector3D& vPoint : aPoints) {
        box.m_vMin = CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y),
                               std::min(box.m_vMin.z, vPoint.z));
        box.m_vMax = CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y),
                               std::max(box.m_vMax.z, vPoint.z));
    }
}
