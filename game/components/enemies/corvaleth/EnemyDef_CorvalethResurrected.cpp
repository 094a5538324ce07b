// CEnemyDef_CorvalethResurrected: the risen boss's defaults, distances, box, stages and table.
#include "game/components/enemies/corvaleth/EnemyDef_CorvalethResurrected.h"

#include <algorithm>
#include <initializer_list>

#include "base/math/Box.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/attacks/kinds/AttackDef_SonicBlast.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/corvaleth/CorvalethDistances.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"
#include "game/core/entity/Entity.h"

using attack_rows::SPreset;
using base::global::CRntString;
using base::math::CVector3D;

// Fills a boss definition with fixed data: defaults, behaviour presets and an attack table whose
// entries carry a preset for each of the same stages. The two are matched by position: preset 0 is
// the opening stage, 1 starts at 60 % life and 2 at 30 %, so a disabled attack preset keeps the
// place of a stage that lacks the attack. Attack distances go through shared helpers, while the
// bounding box asks the entity's AI component which stage is running. Running out of memory is not
// reported; what was added before it stays.
DEFINE_TYPE(CEnemyDef_CorvalethResurrected) {}

namespace {

// One stage of an attack: enabled from min to max with up to two markers of which one must
// accept it, and the markers it must stand in front of.
struct SStage {
    bool m_bEnabled = true;
    // The minimum defaults to 0, so a stage that names just its maximum reaches from the boss
    // outwards.
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    const char* m_apAny[2] = {nullptr, nullptr};
    const char* m_apFrontOf[2] = {nullptr, nullptr};
};

const SStage kOff = {.m_bEnabled = false};

SPreset PresetOf(const SStage& stage) {
    if (!stage.m_bEnabled) return {.m_bEnabled = false};
    // Waits, abuse time and weights are the same for all enabled stages; range and markers are
    // what differ. The front markers are not passed on here, AddStaged writes them to the finished
    // preset.
    return {.m_fMinDistance = stage.m_fMin,
            .m_fMaxDistance = stage.m_fMax,
            .m_fMinNextAttackTime = 1.5f,
            .m_fMaxNextAttackTime = 2.0f,
            .m_fAbuseTime = 4.0f,
            .m_afProbability = {1.0f, 1.0f, 1.0f},
            .m_afAbuse = {1.0f, 1.0f, 1.0f},
            .m_apAnyMarkers = {stage.m_apAny[0], stage.m_apAny[1]}};
}

// An attack of the class with its three stages; null when memory ran out.
CAttackDefinition* AddStaged(CEnemyDefinition& definition, const CType* pClass, const char* pName,
                             const char* pAnimation, const char* pAlternate, std::initializer_list<SStage> stages) {
    CAttackDefinition* pAttack =
        attack_rows::AddAttack(definition, pClass, {.m_pName = pName, .m_pAnimation = pAnimation});
    if (pAttack == nullptr) return nullptr;  // no memory
    if (pAlternate != nullptr) pAttack->m_AlternateAnimations.PushBack(CRntString(pAlternate));
    for (const SStage& stage : stages) {
        // Disabled stages are added too, because skipping one would move the later stages to a
        // lower index. A failure ends the loop but keeps the attack with the stages it has so far.
        if (!attack_rows::AddPreset(*pAttack, PresetOf(stage))) break;  // no memory
        // The preset just added is the last one, hence count - 1. The cast relies on AddPreset
        // creating a CAttackPreset_Default.
        auto* pPreset = static_cast<CAttackPreset_Default*>(pAttack->GetPreset(pAttack->GetPresetCount() - 1));
        if (!stage.m_bEnabled) continue;
        pPreset->m_bKeepTeamDistance = true;
        for (const char* pMarker : stage.m_apFrontOf)
            if (pMarker != nullptr) pPreset->m_FrontOfMarkers.PushBack(CRntString(pMarker));
    }
    return pAttack;
}

}  // namespace

void CEnemyDef_CorvalethResurrected::ApplyDefaults() {
    // The base goes first, so that the values below are the ones that stand.
    CEnemyDef_Boss::ApplyDefaults();
    m_fDropEnergyVelocityFactor = 1.4f;
    m_bDropEnergyByEvent = true;
    m_bDropEnergyInFront = true;
    m_bGivePXOnDead = false;
    m_bListAsFlyer = true;
    m_bIsBoss = true;
    m_bIgnoreCrazyConditions = true;
}

float CEnemyDef_CorvalethResurrected::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                        CEntity* pEntity) {
    return corvaleth_distances::GetAttackDistance(*this, iRank, iSide, iListIndex, fBase, pEntity);
}

void CEnemyDef_CorvalethResurrected::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                      CEntity* pEntity, float& fNear, float& fFar) {
    corvaleth_distances::GetDistanceRange(*this, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_CorvalethResurrected::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDef_Boss::GetEntityBounds(pEntity, box);
    CAIComponent* pAI = pEntity != nullptr ? CAIComponent::Of(pEntity) : nullptr;
    // The base box is kept without an entity or AI component, and in the last stage (index 2).
    if (pAI == nullptr || pAI->GetBehaviorPresetIndex() > 1) return;
    CVector3D vPoint = pEntity->GetPosition();
    vPoint.y += kBoundsRaise;
    // Growing by minimum and maximum never shrinks the base box. With the boss at y 200 the point
    // lies at y 1200: a box from 150 to 500 becomes 150 to 1200, and x and z change only if the
    // position lies outside the box.
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y), std::min(box.m_vMin.z, vPoint.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y), std::max(box.m_vMax.z, vPoint.z));
}

void CEnemyDef_CorvalethResurrected::BuildPresets() {
    // The opening stage gets no life ratio here. It must be added first, since GetEntityBounds and
    // the attack table count stages from it.
    if (skeleton_tables::AddPlainPreset(*this, 0.4f, 1.0f, 0.0f) == nullptr) return;  // no memory
    struct SLater {
        float m_fLifeRatio;
        float m_fReact;
        float m_fBlock;
    };
    // Both later stages call "OnStage2".
    for (const SLater& later : {SLater{0.6f, 0.4f, 1.0f}, SLater{0.3f, 0.0f, 0.0f}}) {
        // The 60 % stage keeps the opening react and block values (0.4 and 1.0); the 30 % stage
        // sets both to 0. Adding them in falling order of life keeps them at indices 1 and 2.
        CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(*this, later.m_fReact, later.m_fBlock, 0.0f);
        if (pPreset == nullptr) return;  // no memory
        pPreset->m_fLifeRatio = later.m_fLifeRatio;
        pPreset->m_sIdleAction = "relax";
        pPreset->m_sApplyFunction = "OnStage2";
    }
}

void CEnemyDef_CorvalethResurrected::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    const SStage strike = {.m_fMax = 1000.0f, .m_apAny = {"LM_AttackBeh01Left", "LM_AttackBeh01Right"}};
    const SStage blast = {.m_fMax = 600.0f, .m_apAny = {"LM_SonicBlastLeft", "LM_SonicBlastRight"}};
    // The last stage keeps the strike but cuts its reach from 1000 to 600 and tests the sonic
    // blast's markers instead of the strike's own.
    AddStaged(*this, CAttackDefinition::GetStaticType(), "ATTACK", "attack1", nullptr, {strike, strike, blast});
    // The ray uses both marker lists: one of the view points has to accept the target, and the
    // front markers are a further condition.
    const SStage ray = {.m_fMax = 1500.0f,
                        .m_apAny = {"LM_AttackViewPointLeft", "LM_AttackViewPointRight"},
                        .m_apFrontOf = {"LM_PlasmaRayLeft", "LM_PlasmaRayRight"}};
    const CType* pSelect = CAttackDef_AnimSelectByPlayerState::GetStaticType();
    AddStaged(*this, pSelect, "PLASMA_RAY_90_DEGREES", "attackplasmaray90degreesinit",
              "attackplasmaray90degreesbackinit", {ray, ray, kOff});
    // The second stage adds a minimum of 300: a target at 200 is in range for the opening stage's
    // jump but too close for this one. No markers are tested in either.
    AddStaged(*this, pSelect, "TAIL_JUMP", "attacktailjump", "attacktailjumpmagnetic",
              {SStage{.m_fMax = 650.0f}, SStage{.m_fMin = 300.0f, .m_fMax = 650.0f}, kOff});
    CAttackDefinition* pBlast = AddStaged(
        *this, CAttackDef_SonicBlast::GetStaticType(), "SONIC_BLAST", "attacksonicblastinit", "attacksonicblastinit",
        {kOff, kOff, SStage{.m_fMax = 1500.0f, .m_apAny = {"LM_SonicBlastLeft", "LM_SonicBlastRight"}}});
    // A cast of null stays null, so this test also covers a failed AddStaged. The downcast holds
    // because the attack was created from the CAttackDef_SonicBlast type.
    if (auto* pSonic = static_cast<CAttackDef_SonicBlast*>(pBlast)) {
        pSonic->m_sLoopAnimation = "attacksonicblastloop";
        pSonic->m_sEndAnimation = "attacksonicblastend";
    }
}
