// CEnemyDef_AirVampire: the air vampire's defaults, range and tables.
#include "game/components/enemies/vampire/EnemyDef_AirVampire.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/enemies/attackrows/AttackRows.h"
#include "game/components/enemies/vampire/VampireTables.h"

// Combines the flyer's defaults with the shared vampire tables, so the bite, the distances and the
// range factor are tuned there and not here. The Build methods fill this definition's own preset
// and attack lists.
DEFINE_TYPE(CEnemyDef_AirVampire) {}

void CEnemyDef_AirVampire::ApplyDefaults() {
    CEnemyDef_Flyer::ApplyDefaults();
    m_bCanAttackByAir = true;
}

bool CEnemyDef_AirVampire::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    // Names CEnemyDefinition directly, so an override in CEnemyDef_Flyer would not run.
    return CEnemyDefinition::CreateStates(pMachine, pOwner);
}

void CEnemyDef_AirVampire::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                            CEntity* pEntity, float& fNear, float& fFar) {
    // With the factor 1.2, a base range of 100 to 500 becomes 120 to 600.
    attack_rows::ScaleDistanceRange(*this, vampire_tables::kRangeFactor, iRank, iSide, iListIndex, fBase, pEntity,
                                    fNear, fFar);
}

void CEnemyDef_AirVampire::BuildPresets() { vampire_tables::AddScavenPreset(*this); }

void CEnemyDef_AirVampire::BuildAttackTable() {
    m_fShortDistance = vampire_tables::kShortDistance;
    m_fLongDistance = vampire_tables::kLongDistance;
    attack_rows::AddAttack(*this, CAttackDefinition::GetStaticType(), vampire_tables::kBite,
                           vampire_tables::kBitePreset);
}
