// CEnemyDef_Reaver: the reaver's defaults, stages, attack table, candidates and bounds.
#include "game/components/enemies/reaver/EnemyDef_Reaver.h"

#include <algorithm>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_Reaver.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverFurry.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverRunGrab.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/enemies/reaver/AIReaverChaseState.h"
#include "game/components/enemies/zombie/ZombieTables.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Turns constant tables into the reaver's stages and attacks, and adjusts two answers while the
// fight runs. BuildPresets makes the stages and BuildAttackTable gives every attack one preset per
// stage, so the same index means the same stage in both. An attack's row picks a preset class and
// a cell for each stage; the cell points to a shared set of values, which Apply copies into the
// new preset. CollectAttacks and GetEntityBounds run the base first and then correct its result
// from the player's action or the active camera.
DEFINE_TYPE(CEnemyDef_Reaver) {}

namespace {

// Sizes the columns of the attack table and bounds both building loops, so stages and columns stay
// in step. Raising it means adding a column to every row, as missing cells would be zero-filled
// and thus disabled.
constexpr int32_t kPresetCount = 4;
// Tested for exact equality, which works because the sets hold this very constant. A set cannot
// ask for a real -2 in the fields that are tested.
constexpr float kUnset = -2.0f;  // a value of a set that keeps the registered default

// The values of one preset set.
struct SPresetSet {
    float m_fMinDistance;
    float m_fMaxDistance;
    // Works one way only: true clears the preset's m_bRun, false leaves whatever the preset class
    // starts with.
    bool m_bWalk;  // m_bRun false, else the default
    float m_fMinNextAttackTime;
    float m_fMaxNextAttackTime;
    float m_fAbuseTime;
    // In the order short, medium, long distance. The abuse probability below is a single value
    // that Apply writes to all three distances.
    float m_afProbability[3];
    float m_fAbuseProbability;
    bool m_bOnlyOnOrder;
    bool m_bLimits;
    float m_fRepeatAttackTime;
};

// The one set that waits for an order and the one that brings the arena's marks itself. Its times
// all stay at the preset's defaults.
constexpr SPresetSet kSetA = {-1.0f, 600.0f, false, kUnset, kUnset, kUnset, {1.0f, 1.0f, 1.0f},
                              1.0f,  true,   true,  kUnset};
constexpr SPresetSet kSetB = {-1.0f, 600.0f, true, 0.0f, 1.0f, 1.5f, {0.7f, 0.7f, 0.5f}, 1.0f, false, false, kUnset};
// Differs from kSetB only in the longest wait before the next attack, 0.5 instead of 1.
constexpr SPresetSet kSetC = {-1.0f, 600.0f, true, 0.0f, 0.5f, 1.5f, {0.7f, 0.7f, 0.5f}, 1.0f, false, false, kUnset};
constexpr SPresetSet kSetD = {0.0f, 600.0f, true, 0.0f, 0.5f, 1.75f, {0.5f, 0.7f, 0.1f}, 1.0f, false, false, kUnset};
constexpr SPresetSet kSetE = {-1.0f, 1000.0f, true, 1.0f, 1.2f, 1.75f, {0.5f, 0.7f, 0.9f}, 0.5f, false, false, kUnset};
constexpr SPresetSet kSetF = {-1.0f, 1000.0f, true, 2.0f, 2.5f, 100.0f, {0.1f, 0.1f, 0.1f}, 1.0f, false, false, kUnset};
constexpr SPresetSet kSetG = {-1.0f, 1000.0f, true, 2.0f, 2.5f, 1.75f, {0.1f, 0.2f, 0.5f}, 1.0f, false, false, kUnset};
// The only set that writes a repeat time; the others leave the preset's default.
constexpr SPresetSet kSetH = {0.0f, 1000.0f, true, 2.0f, 2.5f, 1.75f, {0.1f, 0.2f, 0.5f}, 1.0f, false, false, 10.0f};
constexpr SPresetSet kSetJ = {100.0f, 1000.0f, false, 3.0f,  3.5f, 1.75f, {0.2f, 0.6f, 1.0f},
                              1.0f,   false,   false, kUnset};

// One preset of an attack: its set (null: disabled), and the extras of its cell.
struct SCell {
    const SPresetSet* m_pSet;
    bool m_bLimits;  // the arena's marks besides the set's
    bool m_bRun;     // m_bRun true whatever the set says
};

enum EPresetClass : int32_t { E_DEFAULT, E_REAVER, E_FURRY, E_RUNGRAB };

// Column i of both arrays belongs to stage i. The class matters even beside a disabled cell,
// because a preset of that class is still created there.
struct SAttackRow {
    const char* m_pName;
    const char* m_pAnimation;
    EPresetClass m_aeClass[kPresetCount];
    SCell m_aCells[kPresetCount];
};

constexpr SCell kOff = {nullptr, false, false};

// Read a row across the stages: "ATTACK" uses kSetB without marks in stage 0, kSetB with marks in
// stage 1, and kSetC with marks in stages 2 and 3. "WALLJUMP" is enabled in stage 3 alone.
const SAttackRow kAttacks[] = {
    {"BUMPATTACK",
     "bumpattack",
     {E_DEFAULT, E_DEFAULT, E_DEFAULT, E_DEFAULT},
     {{&kSetA, false, false}, {&kSetA, false, false}, {&kSetA, false, false}, {&kSetA, false, false}}},
    {"ATTACK",
     "attack1",
     {E_DEFAULT, E_DEFAULT, E_DEFAULT, E_DEFAULT},
     {{&kSetB, false, false}, {&kSetB, true, false}, {&kSetC, true, false}, {&kSetC, true, false}}},
    {"ATTACKTAIL",
     "attacktail",
     {E_DEFAULT, E_DEFAULT, E_DEFAULT, E_DEFAULT},
     {{&kSetD, false, false}, {&kSetD, false, false}, {&kSetD, false, true}, {&kSetD, false, false}}},
    {"GENERATEFURRY",
     "generatefurry",
     {E_FURRY, E_FURRY, E_FURRY, E_REAVER},
     {kOff, {&kSetE, false, false}, {&kSetE, false, false}, kOff}},
    {"EXPLOSIVEGRUB",
     "explosivegrub",
     {E_REAVER, E_REAVER, E_REAVER, E_REAVER},
     {kOff, {&kSetF, false, false}, {&kSetG, false, false}, kOff}},
    {"WALLJUMP", "walljumpstart", {E_REAVER, E_REAVER, E_REAVER, E_REAVER}, {kOff, kOff, kOff, {&kSetH, false, false}}},
    {"RUNGRAB",
     "rungrabprepare",
     {E_RUNGRAB, E_RUNGRAB, E_RUNGRAB, E_RUNGRAB},
     {kOff, kOff, {&kSetJ, false, false}, {&kSetJ, false, false}}},
};

const CType* PresetClass(EPresetClass eClass) {
    switch (eClass) {
        case E_REAVER: return CAttackPreset_Reaver::GetStaticType();
        case E_FURRY: return CAttackPreset_ReaverFurry::GetStaticType();
        case E_RUNGRAB: return CAttackPreset_ReaverRunGrab::GetStaticType();
        // Takes E_DEFAULT and any value without a case of its own.
        default: return CAttackPreset_Default::GetStaticType();
    }
}

// Writes the set's values into the preset (the defaults stay where the set keeps them).
void Apply(const SPresetSet& set, CAttackPreset_Default& preset) {
    // The distances, probabilities and order flag are written unconditionally; only the four times
    // can keep the preset's defaults.
    preset.m_fMinDistance = set.m_fMinDistance;
    preset.m_fMaxDistance = set.m_fMaxDistance;
    if (set.m_bWalk) preset.m_bRun = false;
    if (set.m_fMinNextAttackTime != kUnset) preset.m_fMinNextAttackTime = set.m_fMinNextAttackTime;
    if (set.m_fMaxNextAttackTime != kUnset) preset.m_fMaxNextAttackTime = set.m_fMaxNextAttackTime;
    if (set.m_fAbuseTime != kUnset) preset.m_fAbuseTime = set.m_fAbuseTime;
    if (set.m_fRepeatAttackTime != kUnset) preset.m_fRepeatAttackTime = set.m_fRepeatAttackTime;
    preset.m_fShortDistanceProb = set.m_afProbability[0];
    preset.m_fMediumDistanceProb = set.m_afProbability[1];
    preset.m_fLongDistanceProb = set.m_afProbability[2];
    preset.m_fAbuseShortDistanceProb = set.m_fAbuseProbability;
    preset.m_fAbuseMediumDistanceProb = set.m_fAbuseProbability;
    preset.m_fAbuseLongDistanceProb = set.m_fAbuseProbability;
    preset.m_bOnlyOnOrder = set.m_bOnlyOnOrder;
}

// The arena's two marks, left first; false when memory ran out.
bool AddLimits(CAttackPreset_Default& preset) {
    for (const char* pMark : {CEnemyDef_Reaver::kLimitLeft, CEnemyDef_Reaver::kLimitRight}) {
        // A failure on the right mark leaves the left one in the list; the caller then stops
        // building.
        if (preset.m_AnyMarkers.PushBack(CRntString(pMark)) == nullptr) return false;  // allocation refused
    }
    return true;
}

}  // namespace

void CEnemyDef_Reaver::ApplyDefaults() {
    // Has to come first, as the assignments below replace values that the base sets.
    CEnemyDefinition::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
    m_bPlayWalkInit = true;
    m_bPlayWalkEnd = true;
    // Taken from the type itself, so the stored name follows the class if it is renamed.
    m_sChaseStateClass = CAIReaverChaseState::GetStaticType()->GetName();
    m_bIsBoss = true;
    m_bListAsFlyer = true;
    m_bIgnoreCrazyConditions = true;
    m_bGivePXOnDead = false;
}

void CEnemyDef_Reaver::BuildPresets() {
    for (int32_t i = 0; i < kPresetCount; ++i) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory: the stages made so far
        pPreset->m_fReactProbability = 1.0f;
        pPreset->m_fBlockProbability = 1.0f;
        pPreset->m_fDodgeProbability = 0.0f;
        // Index 1 is the second stage, the only one given a life ratio and an idle action of its
        // own here.
        if (i == 1) {
            pPreset->m_fLifeRatio = kFurryLifeRatio;
            pPreset->m_sIdleAction = kFurryIdleAction;
        }
        if (!AddPreset(pPreset)) {
            // A refused preset was not taken over by the definition, so it is freed here.
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_Reaver::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SAttackRow& row : kAttacks) {
        CAttackDefinition* pAttack = zombie_tables::AddAttack(*this, row.m_pName, row.m_pAnimation, false);
        if (pAttack == nullptr) return;  // no memory: the attacks made so far
        // Disabled stages get a preset too. Skipping them would shift the later ones: "WALLJUMP"
        // would have its stage 3 preset at index 0.
        for (int32_t i = 0; i < kPresetCount; ++i) {
            const SCell& cell = row.m_aCells[i];
            CAttackPreset_Default* pPreset =
                zombie_tables::AddPreset(*pAttack, PresetClass(row.m_aeClass[i]), cell.m_pSet != nullptr);
            if (pPreset == nullptr) return;  // the data may name none
            if (cell.m_pSet == nullptr) continue;
            Apply(*cell.m_pSet, *pPreset);
            // Must follow Apply, which clears m_bRun for a walking set. The tail in stage 2
            // depends on this: kSetD sets it false, the cell then makes it true.
            if (cell.m_bRun) pPreset->m_bRun = true;
            // Either source is enough, and the marks are added once even if both ask for them. A
            // failure ends the whole table, so later attacks are missing as well.
            if ((cell.m_pSet->m_bLimits || cell.m_bLimits) && !AddLimits(*pPreset)) return;
        }
    }
}

bool CEnemyDef_Reaver::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    // The base's return value is not used; the answer comes from the candidate list after the
    // water tank rule.
    CEnemyDefinition::CollectAttacks(query, iPresetIndex);
    const CEntity* pOwner = query.GetOwner();
    const CEntity* pTarget = pOwner != nullptr ? pOwner->GetCurrentTarget() : nullptr;
    const CAnimationComponent* pAnimation = CAnimationComponent::Of(pTarget);
    if (pAnimation != nullptr && pAnimation->IsCurrentActionName(kWaterTankAction)) {
        // The tail is looked up in the full table, not among the base's candidates, so it is
        // offered even when the base left it out.
        query.m_Candidates.Clear();
        CAttackDefinition* pTail = FindAttack(CRntString(kTailAttack));
        // A table without the tail has nothing to offer.
        return pTail != nullptr && query.m_Candidates.PushBack(pTail) != nullptr;
    }
    return !query.m_Candidates.IsEmpty();
}

void CEnemyDef_Reaver::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDefinition::GetEntityBounds(pEntity, box);
    if (pEntity == nullptr) return;  // no entity given: an empty box
    const CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera());
    // Outside the wall jump the base's box is returned unchanged.
    if (pCamera == nullptr || !(pCamera->GetLastLogicCameraName() == kWallJumpCamera)) return;
    const CVector3D& vAt = pEntity->GetPosition();
    const CVector3D vTop(vAt.x, vAt.y + kWallJumpBoundsHeight, vAt.z);
    // Stretches the box to include one point above the entity. With the entity at y 200 and a box
    // from 200 to 500, the point lies at 15200: the top moves there and the bottom stays. Both
    // corners are tested on all axes, so it also works if the point lies outside the box sideways.
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vTop.x), std::min(box.m_vMin.y, vTop.y), std::min(box.m_vMin.z, vTop.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vTop.x), std::max(box.m_vMax.y, vTop.y), std::max(box.m_vMax.z, vTop.z));
}
