// CEnemyDef_StaticHarpy: the standing harpy's defaults and tables.
#include "game/components/enemies/stationary/EnemyDef_StaticHarpy.h"

#include "base/mem/Memory.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Sets up an enemy that holds its spot and has a single airborne attack. The skeleton row builder
// fixes the ground kind for its attacks, so the attack here goes through attack_rows and its
// preset is filled by hand; only the behaviour preset and the timing constants come from
// skeleton_tables.
DEFINE_TYPE(CEnemyDef_StaticHarpy) {}

void CEnemyDef_StaticHarpy::ApplyDefaults() {
    // The base goes first, so that the two values below are the ones that last.
    CEnemyDefinition::ApplyDefaults();
    m_sChaseStateClass = "CAIStandState";
    m_bCanAttackByAir = true;
}

void CEnemyDef_StaticHarpy::BuildPresets() { skeleton_tables::AddPlainPreset(*this); }

void CEnemyDef_StaticHarpy::BuildAttackTable() {
    m_fShortDistance = kShortDistance;
    m_fLongDistance = kLongDistance;
    CAttackDefinition* pAttack = attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(),
                                                        {.m_pName = "SHOOT",
                                                         .m_pAnimation = "attackshoot",
                                                         .m_iKind = CAttackDefinition::kKindAir,
                                                         .m_bCheckCanDodge = true});
    if (pAttack == nullptr) return;  // no memory
    pAttack->m_bAboveNavPoint = false;
    auto* pPreset = static_cast<CAttackPreset_Default*>(CreateAttackPreset(CAttackPreset_Default::GetStaticType()));
    // The attack was added above and stays in the definition without a preset.
    if (pPreset == nullptr) return;  // the data may name none
    pPreset->m_fMinDistance = -1.0f;
    pPreset->m_fMaxDistance = -1.0f;
    pPreset->m_iMaxPosition = 1;
    pPreset->m_fMinNextAttackTime = skeleton_tables::kMinNextAttackTime;
    pPreset->m_fMaxNextAttackTime = skeleton_tables::kMaxNextAttackTime;
    pPreset->m_fAbuseTime = skeleton_tables::kAbuseTime;
    // With all six weights at 1.0 the distance classes do not affect this attack: a target at 300,
    // 700 or 1000 units gives 1.0 alike.
    pPreset->m_fShortDistanceProb = pPreset->m_fMediumDistanceProb = pPreset->m_fLongDistanceProb = 1.0f;
    pPreset->m_fAbuseShortDistanceProb = pPreset->m_fAbuseMediumDistanceProb = pPreset->m_fAbuseLongDistanceProb = 1.0f;
    if (!pAttack->AddPreset(pPreset)) base::mem::Delete(pPreset);
}
