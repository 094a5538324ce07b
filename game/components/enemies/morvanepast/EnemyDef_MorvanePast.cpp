// CEnemyDef_MorvanePast: the past self's stages, table, forced attacks and bounds.
#include "game/components/enemies/morvanepast/EnemyDef_MorvanePast.h"

#include <algorithm>

#include "base/global/RntString.h"
#include "base/math/Box.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByMorvaneMagicMode.h"
#include "game/components/ai/attacks/kinds/AttackDef_MorvaneMagicMode.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/morvane/EnemyDef_Morvane.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"

using attack_rows::SPreset;
using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

// Builds the boss's stages and attacks from two constant tables, then steps in during the fight to
// swap in a forced attack, scale distances and widen the entity's box. The stage list and the four
// use columns of the attack table share one order, so a stage number means the same position in
// both. The forced attack's name lives in the entity's CMorvanePastAIComponent, whose Update sets
// it; CollectAttacks reads it from there and clears it once the attack is handed over. The
// run-time overrides call the boss base first and adjust its result.
DEFINE_TYPE(CEnemyDef_MorvanePast) {}

namespace {

// How an attack row knows its mode: it needs one, or it plays one animation per mode.
enum class EMode { Needs, Selects };

// A stage's use of an attack: off, on with its next-attack wait, or off but forceable.
struct SUse {
    // The two waits count for On alone. PresetOf ignores them for the other kinds, which is why
    // kOff and kForced leave them at zero.
    enum EKind { Off, On, Forced } m_eKind = Off;
    float m_fMinNext = 0.0f;
    float m_fMaxNext = 0.0f;
};

constexpr SUse kOff{};
constexpr SUse kForced{SUse::Forced};
constexpr SUse On(float fMin, float fMax) { return {SUse::On, fMin, fMax}; }

// BuildAttackTable reads a row according to m_eMode: m_iMode serves Needs rows alone and
// m_pAnimation2 serves Selects rows alone. A null m_pLaunch or m_pEnd leaves that function name of
// the attack as it was created.
struct SRow {
    const char* m_pName;
    EMode m_eMode;
    // Needs: the mode and its animation; selects: the animations of modes 1 and 2.
    int32_t m_iMode;
    const char* m_pAnimation1;
    const char* m_pAnimation2;
    const char* m_pLaunch;
    const char* m_pEnd;
    float m_fMaxDistance;
    // Indexed by stage, 0 to 3, in the order of aStages in BuildPresets. Entries left out of a
    // row's initializer would become Off.
    SUse m_aUses[CEnemyDef_MorvanePast::kPresetCount];
    bool m_bCombatMarkers;
};

// Read the use columns downwards to see a stage: stage 0 has the void attacks and the ascent,
// stage 1 the chaos attacks and the descent, stage 2 all six with shorter waits except for the
// earthquake, and stage 3 none. The last two rows take their names from the AI component because
// Update forces them by those constants and FindAttack must find the same text.
const SRow kRows[] = {
    {"ATTACK_VOID",
     EMode::Needs,
     1,
     "attackvoid1",
     nullptr,
     nullptr,
     nullptr,
     600.0f,
     {On(2.0f, 2.5f), kOff, On(1.0f, 1.5f), kOff},
     false},
    {"ATTACK_CUTTER",
     EMode::Needs,
     1,
     "attackcutterinit",
     nullptr,
     nullptr,
     nullptr,
     -1.0f,
     {On(2.0f, 2.5f), kOff, On(1.0f, 1.5f), kOff},
     false},
    {"ATTACK_CHAOS",
     EMode::Needs,
     2,
     "attackchaos1",
     nullptr,
     "MorvanePast.OnStartChaosAttack",
     "MorvanePast.OnEndChaosAttack",
     400.0f,
     {kOff, On(1.5f, 2.0f), On(1.0f, 1.5f), kOff},
     false},
    {"ATTACK_EARTHQUAKE",
     EMode::Needs,
     2,
     "attackearthquakeinit",
     nullptr,
     "CurrentScenario.OnStartEarthquake",
     "CurrentScenario.OnEndEarthquake",
     -1.0f,
     {kOff, On(7.0f, 7.5f), On(7.0f, 7.5f), kOff},
     true},
    {"ATTACK_ASCENT",
     EMode::Selects,
     0,
     "attackascentvoid",
     "attackascentchaos",
     nullptr,
     nullptr,
     200.0f,
     {On(2.0f, 2.5f), kOff, On(1.0f, 1.5f), kOff},
     false},
    {"JUMP_DESCENT",
     EMode::Selects,
     0,
     "jumpattackdescentvoid",
     "jumpattackdescentchaos",
     nullptr,
     nullptr,
     1000.0f,
     {kOff, On(1.5f, 2.0f), On(1.0f, 1.5f), kOff},
     false},
    {CMorvanePastAIComponent::kExplosion,
     EMode::Selects,
     0,
     "attackexplosionchaos",
     "attackexplosionvoid",
     nullptr,
     nullptr,
     -1.0f,
     {kOff, kOff, kForced, kOff},
     false},
    {CMorvanePastAIComponent::kMagicChange,
     EMode::Selects,
     0,
     "magicchangechaos",
     "magicchangevoid",
     nullptr,
     nullptr,
     -1.0f,
     {kOff, kOff, kForced, kOff},
     false},
};

// Translates one table cell into a preset. Members not named in an initializer keep SPreset's own
// defaults, so an Off cell sets nothing but the disabled flag.
SPreset PresetOf(const SRow& row, const SUse& use) {
    switch (use.m_eKind) {
        case SUse::Off: return {.m_bEnabled = false};
        case SUse::Forced:
            // Disabled, so never chosen by the decision; its waits and weights serve the forced launch.
            return {.m_bEnabled = false,
                    .m_fMinNextAttackTime = 0.0f,
                    .m_fMaxNextAttackTime = 0.5f,
                    .m_fAbuseTime = -1.0f,
                    .m_afProbability = {1.0f, 1.0f, 1.0f}};
        case SUse::On: break;
    }
    // Distance comes from the row and waits from the cell: ATTACK_VOID in stage 0 gets a maximum
    // distance of 600 and waits of 2.0 to 2.5, while in stage 2 the same 600 goes with 1.0 to 1.5.
    SPreset preset{.m_fMinDistance = -1.0f,
                   .m_fMaxDistance = row.m_fMaxDistance,
                   .m_iMaxPosition = 1,
                   .m_fMinNextAttackTime = use.m_fMinNext,
                   .m_fMaxNextAttackTime = use.m_fMaxNext,
                   .m_fAbuseTime = 1.25f,
                   .m_afProbability = {0.5f, 0.5f, 0.5f},
                   .m_afAbuse = {0.5f, 0.5f, 0.5f}};
    if (row.m_bCombatMarkers) {
        preset.m_apAnyMarkers[0] = "LM_CombatLeft";
        preset.m_apAnyMarkers[1] = "LM_CombatRight";
    }
    return preset;
}

// Grows the box just enough to hold the point, axis by axis. A box spanning x 0 to 100 merged with
// a point at x 500 spans 0 to 500, and a point already inside changes nothing.
void Merge(CBox& box, const CVector3D& vPoint) {
    box.m_vMin =
        CVector3D(std::min(box.m_vMin.x, vPoint.x), std::min(box.m_vMin.y, vPoint.y), std::min(box.m_vMin.z, vPoint.z));
    box.m_vMax =
        CVector3D(std::max(box.m_vMax.x, vPoint.x), std::max(box.m_vMax.y, vPoint.y), std::max(box.m_vMax.z, vPoint.z));
}

}  // namespace

void CEnemyDef_MorvanePast::ApplyDefaults() {
    CEnemyDef_Boss::ApplyDefaults();
    // Runs after the boss defaults so that Morvane's values win where both set the same field. It
    // is a static helper taking the object because this class derives from the boss definition,
    // not from Morvane's.
    CEnemyDef_Morvane::ApplyMorvaneDefaults(*this);
}

// Returns whether there is a candidate to choose from. Every early exit falls back on the base's
// candidates and leaves the forced name in place, so a forced attack that has to wait is tried
// again at the next collection.
bool CEnemyDef_MorvanePast::CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) {
    CEnemyDef_Boss::CollectAttacks(query, iPresetIndex);
    CMorvanePastAIComponent* pAI = CMorvanePastAIComponent::Of(query.GetOwner());
    if (pAI == nullptr || pAI->GetForcedAttack().IsEmpty()) return !query.m_Candidates.IsEmpty();
    CAttackDefinition* pForced = FindAttack(pAI->GetForcedAttack());
    const auto& history = pAI->GetAttackHistory();
    // The forced name waits while the history is empty or its newest entry already is that attack.
    if (pForced == nullptr || history.IsEmpty() || (*history.begin()).m_pAttack == pForced)
        return !query.m_Candidates.IsEmpty();
    // The name is used up here, so one request yields one forced launch unless Update sets it
    // again.
    pAI->ClearForcedAttack();
    query.m_Candidates.Clear();
    // Pushed straight into the list, past the enabled flag: the forced attacks' presets are
    // disabled in all stages, so the base collection is not expected to offer them.
    query.m_Candidates.PushBack(pForced);
    return true;
}

float CEnemyDef_MorvanePast::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                               CEntity* pEntity) {
    return CEnemyDef_Morvane::ScaleAttackDistance(
        CEnemyDef_Boss::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity));
}

void CEnemyDef_MorvanePast::GetEntityBounds(CEntity* pEntity, CBox& box) {
    CEnemyDef_Boss::GetEntityBounds(pEntity, box);
    if (pEntity == nullptr) return;  // no entity given: an empty box
    const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pEntity);
    CMorvanePastAIComponent* pAI = CMorvanePastAIComponent::Of(pEntity);
    if (pAttack == nullptr || pAI == nullptr) return;  // the class may not give the entity this component
    const CAttackDefinition* pCurrent = pAttack->GetCurrentAttackDefinition();
    if (pCurrent == nullptr) return;  // no attack running
    const CVector3D& vAt = pEntity->GetPosition();
    if (pCurrent->m_sName == CRntString("ATTACK_CHAOS")) {
        // The entity's own x stands in when the blackboard has no chaos section.
        float fX = vAt.x;
        if (CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString(kChaosSection)))
            pSection->GetFloat(CRntString(kChaosKey), fX);
        const CMovementComponent* pMovement = pAI->GetMovement();
        const bool bBackward = pMovement != nullptr && pMovement->GetFacingDirection().x < 0.0f;
        // The point lies kChaosReach ahead of the recorded x: with posx 500 it is -1300 when he
        // faces left and 2300 otherwise, which includes the case of no movement component. His own
        // y and z are used, so the reach is added along x.
        Merge(box, CVector3D(bBackward ? fX - kChaosReach : fX + kChaosReach, vAt.y, vAt.z));
    } else if (pCurrent->m_sName == CRntString("ATTACK_EARTHQUAKE") && pAI->m_iEarthquakeCount > 0) {
        const CVector3D& vOrigin = pAI->m_vEarthquakeOrigin;
        const float fHalf = 0.5f * pAI->m_fEarthquakeLength;
        Merge(box, vOrigin);
        // The span runs from the origin away from him. With a length of 600 and the origin at x
        // 1000, he at x 800 gives an end at 1300, and he at x 1200 gives one at 700.
        Merge(box, vOrigin + CVector3D(vAt.x < vOrigin.x ? fHalf : -fHalf, 0.0f, 0.0f));
    }
}

// Creates the presets in stage order. That order must hold, because the AI component's
// kForcingPreset, the saved stage number and the attack table's columns all refer to stages by
// index.
void CEnemyDef_MorvanePast::BuildPresets() {
    struct SStage {
        float m_fLifeRatio;
        const char* m_pActivate;
        bool m_bNoReactionOnSwitch;
    };
    const SStage aStages[kPresetCount] = {
        {-1.0f, nullptr, false}, {0.84f, "OnStage1", true}, {0.68f, "OnStage2", true}, {0.01f, "OnStage3", true}};
    int32_t iIndex = 0;
    for (const SStage& stage : aStages) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory
        pPreset->m_pDefinition = this;
        pPreset->m_fLifeRatio = stage.m_fLifeRatio;
        if (stage.m_pActivate != nullptr) pPreset->m_sActivateFunction = stage.m_pActivate;
        pPreset->m_bNoReactionOnSwitch = stage.m_bNoReactionOnSwitch;
        // The last stage keeps the preset's own reaction values and history.
        if (iIndex++ < kPresetCount - 1) {
            pPreset->m_fReactProbability = 0.75f;
            pPreset->m_fBlockProbability = 1.0f;
            pPreset->m_fDodgeProbability = 0.0f;
            pPreset->m_bClearAttackHistory = true;
        }
        if (!AddPreset(pPreset)) {
            // A preset that was not taken still belongs to this function and has to be freed here.
            // Presets added earlier stay.
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_MorvanePast::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SRow& row : kRows) {
        const bool bNeeds = row.m_eMode == EMode::Needs;
        // The class picked here decides which cast is valid below, so both must keep testing the
        // same bNeeds.
        const CType* pClass = bNeeds ? CAttackDef_MorvaneMagicMode::GetStaticType()
                                     : CAttackDef_AnimSelectByMorvaneMagicMode::GetStaticType();
        // The selector's own animation is its mode-1 one.
        CAttackDefinition* pAttack =
            attack_rows::AddAttack(*this, pClass, {.m_pName = row.m_pName, .m_pAnimation = row.m_pAnimation1});
        if (pAttack == nullptr) return;  // no memory
        if (bNeeds) {
            static_cast<CAttackDef_MorvaneMagicMode*>(pAttack)->m_iMagicMode = row.m_iMode;
        } else {
            auto* pSelector = static_cast<CAttackDef_AnimSelectByMorvaneMagicMode*>(pAttack);
            pSelector->m_sMagicMode1Animation = row.m_pAnimation1;
            pSelector->m_sMagicMode2Animation = row.m_pAnimation2;
        }
        if (row.m_pLaunch != nullptr) pAttack->m_sLaunchFunction = row.m_pLaunch;
        if (row.m_pEnd != nullptr) pAttack->m_sEndFunction = row.m_pEnd;
        for (const SUse& use : row.m_aUses) {
            // Off cells get a preset too, so each attack receives four, in stage order. Skipping
            // them would shift the later stages to the wrong index.
            if (!attack_rows::AddPreset(*pAttack, PresetOf(row, use))) return;  // no memory
        }
    }
}
