// CEnemyDef_CorvalethBellfryChain: the chained boss's defaults, distances and tables.
#include "game/components/enemies/corvaleth/EnemyDef_CorvalethBellfryChain.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/corvaleth/CorvalethDistances.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

using attack_rows::SPreset;

// Describes a boss with two stages, tied together by order alone. BuildPresets adds the behaviour
// presets for the first and second stage, and BuildAttackTable gives each attack two presets in
// the same order, so a preset's position says which stage it serves. The attack distance and range
// go through corvaleth_distances, which triples the base's results.
DEFINE_TYPE(CEnemyDef_CorvalethBellfryChain) {}

namespace {

// An enabled preset: from 0 to the distance, 1.5 to 2.0 s to the next attack, every weight 1.
SPreset Enabled(float fMax, bool bViewPoints) {
    SPreset preset = {.m_fMinDistance = 0.0f,
                      .m_fMaxDistance = fMax,
                      .m_fMinNextAttackTime = 1.5f,
                      .m_fMaxNextAttackTime = 2.0f,
                      .m_fAbuseTime = 4.0f,
                      .m_afProbability = {1.0f, 1.0f, 1.0f},
                      .m_afAbuse = {1.0f, 1.0f, 1.0f}};
    if (bViewPoints) {
        preset.m_apAnyMarkers[0] = "LM_AttackViewPointLeft";
        preset.m_apAnyMarkers[1] = "LM_AttackViewPointRight";
    }
    return preset;
}

// Fills the place of a stage in which an attack is not used. Leaving the preset out instead would
// move a second-stage preset into the first position.
const SPreset kDisabled = {.m_bEnabled = false};

// An attack of the class with its presets for the two stages.
void AddStagedAttack(CEnemyDefinition& definition, const CType* pClass, const char* pName, const char* pAnimation,
                     const SPreset& first, const SPreset& second) {
    CAttackDefinition* pAttack = attack_rows::AddAttack(
        definition, pClass, {.m_pName = pName, .m_pAnimation = pAnimation, .m_iKind = CAttackDefinition::kKindGround});
    // The second preset is added only once the first is in; otherwise it would take the first
    // position and serve the wrong stage. An attack that could not be made gets neither.
    if (pAttack != nullptr && attack_rows::AddPreset(*pAttack, first)) attack_rows::AddPreset(*pAttack, second);
}

}  // namespace

void CEnemyDef_CorvalethBellfryChain::ApplyDefaults() {
    // The base goes first, so that its own defaults cannot overwrite the two flags set after it.
    CEnemyDef_Boss::ApplyDefaults();
    m_bDropEnergyByEvent = true;
    m_bListAsFlyer = true;
}

float CEnemyDef_CorvalethBellfryChain::GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                         CEntity* pEntity) {
    return corvaleth_distances::GetAttackDistance(*this, iRank, iSide, iListIndex, fBase, pEntity);
}

void CEnemyDef_CorvalethBellfryChain::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                       CEntity* pEntity, float& fNear, float& fFar) {
    corvaleth_distances::GetDistanceRange(*this, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_CorvalethBellfryChain::BuildPresets() {
    // Without the first preset the method stops, since the next one would become the first and
    // carry the second stage's life ratio.
    if (skeleton_tables::AddPlainPreset(*this, 0.4f, 1.0f, 0.0f) == nullptr) return;  // no memory
    // No activation function: the second stage takes over without a script call.
    if (CEnemyPreset* pSecond = skeleton_tables::AddPlainPreset(*this, 0.4f, 1.0f, 0.0f))
        pSecond->m_fLifeRatio = kSecondStageLife;
}

void CEnemyDef_CorvalethBellfryChain::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    const CType* pPlain = CAttackDefinition::GetStaticType();
    // The first stage has "ATTACK" up to 1000 and "TAIL_JUMP" up to 650, and the second only the
    // plasma ray, up to 1500. A target 800 away in the first stage is therefore within the preset
    // range of "ATTACK" but beyond that of "TAIL_JUMP".
    AddStagedAttack(*this, pPlain, "ATTACK", "attack1", Enabled(1000.0f, true), kDisabled);
    // No state animations are set: the ray always plays its own.
    AddStagedAttack(*this, CAttackDef_AnimSelectByPlayerState::GetStaticType(), "PLASMA_RAY_90_DEGREES",
                    "attackplasmarayinit", kDisabled, Enabled(1500.0f, true));
    AddStagedAttack(*this, pPlain, "TAIL_JUMP", "attacktailjump", Enabled(650.0f, false), kDisabled);
}
