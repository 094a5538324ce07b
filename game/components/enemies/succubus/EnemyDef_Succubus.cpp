// CEnemyDef_Succubus: her phases, her table and her box.
#include "game/components/enemies/succubus/EnemyDef_Succubus.h"

#include <algorithm>

#include "base/math/Box.h"
#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusElectrify.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"

using base::global::CRntString;
using base::math::CVector3D;

// Builds a boss fought in phases: one behaviour preset per phase, and for each attack one attack
// preset per phase in the same order. Only the position ties the two lists together, so a phase
// inserted in one has to be inserted in the other. Rows point to shared value sets, and a null
// pointer yields a disabled preset instead of a gap. At run time GetEntityBounds reads the AI's
// current preset index and a blackboard flag to choose between widening and shrinking the base
// box.
DEFINE_TYPE(CEnemyDef_Succubus) {}

namespace {

// The values of one enabled preset; a null row is a disabled one.
struct SValues {
    float m_fMinDistance;
    float m_fMaxDistance;
    bool m_bRun;
    float m_fMinNext;
    float m_fMaxNext;
    // Short, medium and long distance, in the order AddPhase unpacks them; the abuse weights below
    // follow the same order.
    float m_afProbability[3];
    float m_afAbuse[3];
    bool m_bAllowOnOrder;
    int32_t m_iTargetStateFlags;
};

// Four phases of "ATTACKSNAKE" point to this one set, so an edit changes them all.
constexpr SValues kA = {0.0f, 400.0f, true, 0.5f, 1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}, false, 0};
constexpr SValues kB = {0.0f, 400.0f, true, 0.5f, 1.0f, {0.5f, 0.75f, 0.75f}, {0.0f, 0.0f, 0.5f}, true, 0};
// As kB, but with the medium and long weights lowered from 0.75 to 0.5, for the third and fourth
// phases.
constexpr SValues kB2 = {0.0f, 400.0f, true, 0.5f, 1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.5f}, true, 0};
// The explosion only against a target in the air.
constexpr SValues kC = {0.0f, 400.0f, false, 0.5f, 1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.5f}, false, 2};
constexpr SValues kD = {0.0f, 800.0f, false, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, false, 0};
constexpr SValues kE = {200.0f, 700.0f, false, 0.0f, 0.5f, {0.25f, 0.5f, 0.5f}, {0.0f, 0.7f, 0.6f}, true, 0};
constexpr SValues kE3 = {200.0f, 700.0f, false, 0.0f, 0.5f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.7f, 0.6f}, true, 0};
constexpr SValues kE4 = {200.0f, 700.0f, false, 0.0f, 0.5f, {0.25f, 0.5f, 0.75f}, {0.7f, 0.7f, 0.7f}, true, 0};

// Sizes both the rows' phase lists and the table in BuildPresets. kMultiplyPhase is the last
// index, 4, and has to be kept in step with it.
constexpr int32_t kPhases = 5;

struct SRow {
    const char* m_pName;
    const char* m_pAnimation;
    bool m_bElectrify;
    const SValues* m_apPhases[kPhases];
};

// A column gives one phase's attacks. The first enables the snake, the charge and the explosion,
// and holds null for "ELECTRIFY" and "DISAPPEAR".
const SRow kRows[] = {
    {"ATTACKSNAKE", "attacksnake", false, {&kA, &kA, &kA, &kA, nullptr}},
    {"ATTACKCHARGE", "attackcharge", false, {&kB, &kB, &kB2, &kB2, nullptr}},
    {"ATTACKEXPLOSIVE", "attackexplosive", false, {&kC, &kC, &kC, &kC, &kC}},
    {"ELECTRIFY", "electrifyfloor", true, {nullptr, &kD, &kD, &kD, nullptr}},
    {"DISAPPEAR", "disappear", false, {nullptr, nullptr, &kE, &kE3, &kE4}},
};

// A preset of the class with the values, or disabled with every other member at its default;
// false when memory ran out.
bool AddPhase(CAttackDefinition& attack, const CType* pClass, const SValues* pValues) {
    // The cast is unchecked, so pClass has to name a class derived from CAttackPreset_Default.
    auto* pPreset = static_cast<CAttackPreset_Default*>(CEnemyDefinition::CreateAttackPreset(pClass));
    if (pPreset == nullptr) return false;  // no memory
    if (pValues == nullptr) {
        // The disabled preset is still added below, to hold its phase's place. Without it the
        // first enabled preset of "DISAPPEAR" would sit at index 0 instead of 2.
        pPreset->m_bEnabled = false;
    } else {
        pPreset->m_fMinDistance = pValues->m_fMinDistance;
        pPreset->m_fMaxDistance = pValues->m_fMaxDistance;
        pPreset->m_iMaxPosition = 1;
        pPreset->m_bRun = pValues->m_bRun;
        pPreset->m_bCheckViewDirection = false;
        pPreset->m_bCheckNotViewDirection = false;
        pPreset->m_iTargetStateFlags = pValues->m_iTargetStateFlags;
        pPreset->m_fMinNextAttackTime = pValues->m_fMinNext;
        pPreset->m_fMaxNextAttackTime = pValues->m_fMaxNext;
        pPreset->m_fAbuseTime = 1.0f;
        pPreset->m_fShortDistanceProb = pValues->m_afProbability[0];
        pPreset->m_fMediumDistanceProb = pValues->m_afProbability[1];
        pPreset->m_fLongDistanceProb = pValues->m_afProbability[2];
        pPreset->m_fAbuseShortDistanceProb = pValues->m_afAbuse[0];
        pPreset->m_fAbuseMediumDistanceProb = pValues->m_afAbuse[1];
        pPreset->m_fAbuseLongDistanceProb = pValues->m_afAbuse[2];
        pPreset->m_bAllowOnOrder = pValues->m_bAllowOnOrder;
    }
    if (!attack.AddPreset(pPreset)) {
        base::mem::Delete(pPreset);
        return false;
    }
    return true;
}

// Whether the entity's AI is in the multiplied phase with "InMultiply" set.
bool HasMultiplied(CEntity* pEntity) {
    // A null entity or one without an AI counts as not multiplied, which leaves GetEntityBounds
    // with the shrunk box.
    CAIComponent* pAI = pEntity != nullptr ? CAIComponent::Of(pEntity) : nullptr;
    // The phase is tested before the flag, so an "InMultiply" set in another phase has no effect
    // on the box.
    if (pAI == nullptr || pAI->GetBehaviorPresetIndex() != CEnemyDef_Succubus::kMultiplyPhase) return false;
    CBlackboard::CSection* pSection = pAI->GetBlackboard().GetSection(CRntString("SUCCUBUS"));
    bool bMultiplied = false;
    // A missing section or value reads as false; both the lookup and the value have to succeed.
    return pSection != nullptr && pSection->GetBool(CRntString("InMultiply"), bMultiplied) && bMultiplied;
}

}  // namespace

void CEnemyDef_Succubus::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    m_bGivePXOnDead = false;
    m_bIsBoss = true;
    m_bIgnoreCrazyConditions = true;
    m_bListAsFlyer = true;
    m_bListAsFlyerUncounted = true;
}

void CEnemyDef_Succubus::GetEntityBounds(CEntity* pEntity, base::math::CBox& box) {
    CEnemyDefinition::GetEntityBounds(pEntity, box);
    // Taken before either branch changes a corner, since both measure from the base box's centre.
    const CVector3D vCentre = (box.m_vMin + box.m_vMax) * 0.5f;
    if (HasMultiplied(pEntity)) {
        // This only widens x: about a centre of 0, a base box from -300 to 300 becomes -1000 to
        // 1000, while one already reaching 1200 keeps its size. The other axes stay as the base
        // gave them.
        box.m_vMin.x = std::min(box.m_vMin.x, vCentre.x - kMultiplyReach);
        box.m_vMax.x = std::max(box.m_vMax.x, vCentre.x + kMultiplyReach);
        return;
    }
    // About the centre, so that a boss far from the origin stays inside her box.
    box.m_vMin = vCentre + (box.m_vMin - vCentre) * kShrink;
    // For x from 1000 to 1200 the centre is 1100 and the result 1010 to 1190. Scaling the corners
    // themselves would give 900 to 1080 and shift the box towards the origin.
    box.m_vMax = vCentre + (box.m_vMax - vCentre) * kShrink;
}

void CEnemyDef_Succubus::BuildPresets() {
    struct SPhase {
        float m_fBlock;
        const char* m_pActivate;
        float m_fLifeRatio;
    };
    // The order here is the phase index. The first phase's ratio of -1 is never read, because its
    // function is null.
    const SPhase aPhases[kPhases] = {{1.0f, nullptr, -1.0f},
                                     {1.0f, "FirstKissCinematic", 0.75f},
                                     {0.75f, "GoToThrone", 0.55f},
                                     {0.5f, "GoToThrone", 0.35f},
                                     {0.75f, "LaunchMultiplyCinematic", 0.25f}};
    for (const SPhase& phase : aPhases) {
        CEnemyPreset* pPreset = CreateEnemyPreset(CEnemyPreset::GetStaticType());
        if (pPreset == nullptr) return;  // no memory
        pPreset->m_fReactProbability = 1.0f;
        pPreset->m_fBlockProbability = phase.m_fBlock;
        pPreset->m_fDodgeProbability = 0.0f;
        // The first phase has no function to activate it, so both members keep the preset's
        // defaults.
        if (phase.m_pActivate != nullptr) {
            pPreset->m_sActivateFunction = phase.m_pActivate;
            pPreset->m_fLifeRatio = phase.m_fLifeRatio;
        }
        if (!AddPreset(pPreset)) {
            base::mem::Delete(pPreset);
            return;
        }
    }
}

void CEnemyDef_Succubus::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    for (const SRow& row : kRows) {
        CAttackDefinition* pAttack = attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                                                            {.m_pName = row.m_pName, .m_pAnimation = row.m_pAnimation});
        if (pAttack == nullptr) return;  // no memory
        const CType* pClass = row.m_bElectrify ? CAttackPreset_SuccubusElectrify::GetStaticType()
                                               : CAttackPreset_Succubus::GetStaticType();
        // The pointers are walked in phase order, nulls included, and the row's class serves its
        // disabled presets as well. A failure ends the whole build and leaves the attacks and
        // presets added so far.
        for (const SValues* pValues : row.m_apPhases)
            if (!AddPhase(*pAttack, pClass, pValues)) return;  // no memory
    }
}
