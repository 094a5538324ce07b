// CEnemyDef_Executioner: the executioner's defaults, distances, stages and table.
#include "game/components/enemies/executioner/EnemyDef_Executioner.h"

#include <utility>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

using attack_rows::SAttack;
using attack_rows::SPreset;

// Describes the boss as data: one normal and two angry behaviour presets, and five attacks with a
// preset for each of those three stages. Stage numbers tie it together: the order in BuildPresets
// gives indices 0, 1 and 2, the attack presets follow the same order, and CExecutionerAIComponent
// applies a saved stage by that index. Small helpers derive the attack presets from a stage number
// and a range, so that the close attacks share their timing and weights. Distance queries scale
// the base's answers.
DEFINE_TYPE(CEnemyDef_Executioner) {}

namespace {

// An enabled preset of the distance with equal waits and every probability of a stage.
SPreset Enabled(float fMin, float fMax, float fNext, float fShort, float fMedium, float fLong) {
    // Minimum and maximum wait are equal, which leaves no random spread, and the three weights
    // serve both as probabilities and as abuse values.
    return {.m_fMinDistance = fMin,
            .m_fMaxDistance = fMax,
            .m_iMaxPosition = 1,
            .m_fMinNextAttackTime = fNext,
            .m_fMaxNextAttackTime = fNext,
            .m_fAbuseTime = 5.0f,
            .m_afProbability = {fShort, fMedium, fLong},
            .m_afAbuse = {fShort, fMedium, fLong}};
}

// The three stages of the close attacks: slow and even, then fast and rare, then rarer.
SPreset CloseStage(int32_t iStage, float fMax) {
    // The minimum of -1 lies below any real distance, so fMax alone limits the range. The weights
    // are for short, medium and long distance: the opening stage gives 0.33 to each, the angry
    // ones give 0 at long distance.
    if (iStage == 0) return Enabled(-1.0f, fMax, 2.0f, 0.33f, 0.33f, 0.33f);
    if (iStage == 1) return Enabled(-1.0f, fMax, 0.5f, 0.25f, 0.25f, 0.0f);
    // Any stage other than 0 and 1 ends here. The wait stays at 0.5 s while the weights fall from
    // 0.25 to 0.05.
    return Enabled(-1.0f, fMax, 0.5f, 0.05f, 0.05f, 0.0f);
}

SPreset Grab(int32_t iStage) {
    // A grab is a close attack of reach 400 with three fields changed, so an edit to CloseStage
    // changes the grabs as well. Grab(1), for example, keeps the 0.5 s wait and 0.25 weights and
    // adds a 15 s wait after the grab.
    SPreset preset = CloseStage(iStage, 400.0f);
    preset.m_bGrab = true;
    preset.m_iMotionRule = 3;
    preset.m_fWaitTimeAfterGrab = iStage == 0 ? 10.0f : 15.0f;
    return preset;
}

const SPreset kDisabled = {.m_bEnabled = false};

// An attack of the class with its presets for the three stages.
CAttackDefinition* AddStaged(CEnemyDefinition& definition, const CType* pClass, const SAttack& row,
                             const SPreset (&presets)[3]) {
    // The array type fixes the number of stages at three: a fourth preset would not compile, but a
    // missing one would silently become a default SPreset, so a stage without the attack has to be
    // written as kDisabled.
    CAttackDefinition* pAttack = attack_rows::AddAttack(definition, pClass, row);
    if (pAttack == nullptr) return nullptr;  // no memory
    for (const SPreset& preset : presets)
        if (!attack_rows::AddPreset(*pAttack, preset)) break;  // no memory
    return pAttack;
}

}  // namespace

void CEnemyDef_Executioner::ApplyDefaults() {
    CEnemyDef_Boss::ApplyDefaults();
    m_fDropEnergyVelocityFactor = 1.4f;
    m_bDropEnergyByEvent = true;
    m_bDropEnergyInFront = true;
    m_bListAsFlyer = true;
    m_bIgnoreCrazyConditions = true;
}

float CEnemyDef_Executioner::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                               CEntity* pEntity) {
    return CEnemyDef_Boss::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity) * kDistanceFactor;
}

void CEnemyDef_Executioner::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                             CEntity* pEntity, float& fNear, float& fFar) {
    attack_rows::ScaleDistanceRange(*this, kDistanceFactor, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_Executioner::BuildPresets() {
    // React 0.7, block 0, dodge 1. This preset must come first to be stage 0.
    CEnemyPreset* pNormal = skeleton_tables::AddPlainPreset(*this, 0.7f, 0.0f, 1.0f);
    if (pNormal == nullptr) return;  // no memory
    // The names must match entries of BuildAttackTable. The weights add up to 1: 0.55 for the
    // cutter and 0.45 for the guillotine.
    for (const auto& [pName, fWeight] : {std::pair{"LIFE_CUTTER", 0.55f}, std::pair{"GUILLOTINE", 0.45f}}) {
        SBlockCounterAttack counter;
        counter.m_sAttack = pName;
        counter.m_fWeight = fWeight;
        if (!pNormal->m_BlockCounterAttacks.PushBack(counter)) return;  // no memory
    }
    struct SAngry {
        const char* m_pIdle;
        const char* m_pHook;
        float m_fLifeRatio;
    };
    for (const SAngry& angry :
         {SAngry{"angry1", "OnExecutionerAngry", 0.79f}, SAngry{"angry2", "OnExecutionerAngry2", 0.51f}}) {
        // Both angry stages set react, block and dodge to 0 and get no counterattacks. They are
        // added in falling order of life, 0.79 before 0.51, which makes them stages 1 and 2.
        CEnemyPreset* pPreset = skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f);
        if (pPreset == nullptr) return;  // no memory
        pPreset->m_sIdleAction = angry.m_pIdle;
        pPreset->m_sApplyFunction = angry.m_pHook;
        pPreset->m_fLifeRatio = angry.m_fLifeRatio;
    }
}

void CEnemyDef_Executioner::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    // The row names no animation, because this attack gets separate ground and air animations
    // below.
    CAttackDefinition* pCutter =
        AddStaged(*this, CAttackDef_AnimSelectByPlayerState::GetStaticType(), {.m_pName = "LIFE_CUTTER"},
                  {CloseStage(0, 600.0f), CloseStage(1, 600.0f), CloseStage(2, 600.0f)});
    // The cast is valid for the type passed above, and null stays null when the attack could not
    // be added.
    if (auto* pSelect = static_cast<CAttackDef_AnimSelectByPlayerState*>(pCutter)) {
        pSelect->m_sGroundAnimation = "attacklifecutterdown";
        pSelect->m_sAirAnimation = "attacklifecutterup";
    }
    AddStaged(*this, pPlain, {.m_pName = "GUILLOTINE", .m_pAnimation = "attackguillotine", .m_bRequireOnScreen = false},
              {CloseStage(0, 400.0f), CloseStage(1, 400.0f), CloseStage(2, 400.0f)});
    AddStaged(*this, pPlain, {.m_pName = "GRAB", .m_pAnimation = "grabexecutionerdorwininit"},
              {Grab(0), Grab(1), Grab(2)});
    // The avalanche covers the far range that the close attacks leave out: its long weight is 1.0
    // where theirs is 0 in the same stages, and it starts at 750, beyond their greatest reach of
    // 600.
    const SPreset avalanche = Enabled(750.0f, 1200.0f, 0.5f, 0.25f, 0.25f, 1.0f);
    AddStaged(*this, pPlain, {.m_pName = "AVALANCHE", .m_pAnimation = "attackavalancheinit"},
              {kDisabled, avalanche, avalanche});
    // Its range of 300 to 850 overlaps both the close attacks and the avalanche, with weight at
    // short and medium distance and none at long.
    AddStaged(*this, pPlain, {.m_pName = "DEAFENING", .m_pAnimation = "attackdeafening"},
              {kDisabled, kDisabled, Enabled(300.0f, 850.0f, 0.5f, 0.5f, 0.5f, 0.0f)});
}
