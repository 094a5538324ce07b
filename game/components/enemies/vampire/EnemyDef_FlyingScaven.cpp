// CEnemyDef_FlyingScaven: the flying scaven's defaults, range and tables.
#include "game/components/enemies/vampire/EnemyDef_FlyingScaven.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/vampire/VampireTables.h"

// Builds a biter from the shared vampire tables but flattens the bite's weights, so distance no
// longer changes them. Unlike the vampires it derives straight from CEnemyDefinition, and its
// defaults start from that class.
DEFINE_TYPE(CEnemyDef_FlyingScaven) {}

void CEnemyDef_FlyingScaven::ApplyDefaults() {
    // The base runs first because it may write the same flags; the two below must have the last
    // word.
    CEnemyDefinition::ApplyDefaults();
    m_bCanAttackByAir = true;
    m_bDropEnergyOnSyncBlockBossRush = false;
}

bool CEnemyDef_FlyingScaven::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_FlyingScaven::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                              CEntity* pEntity, float& fNear, float& fFar) {
    attack_rows::ScaleDistanceRange(*this, vampire_tables::kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity,
                                    fNear, fFar);
}

void CEnemyDef_FlyingScaven::BuildPresets() { vampire_tables::AddScavenPreset(*this); }

void CEnemyDef_FlyingScaven::BuildAttackTable() {
    m_fShortDistance = vampire_tables::kShortDistance;
    m_fLongDistance = vampire_tables::kLongDistance;
    // Works on a copy: kBitePreset is shared with the other vampires and must keep its own
    // weights. Here 0.75, 0.65, 0.65 becomes 1.0 three times, and the abuse weights go from 0 to
    // 1.0.
    attack_rows::SPreset bite = vampire_tables::kBitePreset;
    for (float& fProbability : bite.m_afProbability) fProbability = 1.0f;
    for (float& fProbability : bite.m_afAbuse) fProbability = 1.0f;
    attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(), vampire_tables::kBite, bite);
}
