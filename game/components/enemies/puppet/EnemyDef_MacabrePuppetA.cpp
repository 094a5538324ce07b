// CEnemyDef_MacabrePuppetA: the puppet's defaults, range and tables.
#include "game/components/enemies/puppet/EnemyDef_MacabrePuppetA.h"

#include "game/components/enemies/puppet/PuppetTables.h"

// Joins the flyer base to the shared puppet tables: the overrides pass this definition to
// functions that write its fields, presets and attacks directly.
DEFINE_TYPE(CEnemyDef_MacabrePuppetA) {}

void CEnemyDef_MacabrePuppetA::ApplyDefaults() {
    // The flyer's defaults go first, or they could overwrite the values the shared function sets.
    CEnemyDef_Flyer::ApplyDefaults();
    puppet_tables::ApplyDefaults(*this);
}

void CEnemyDef_MacabrePuppetA::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                CEntity* pEntity, float& fNear, float& fFar) {
    puppet_tables::GetDistanceRange(*this, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_MacabrePuppetA::BuildPresets() { puppet_tables::BuildPresets(*this); }

// False leaves TWIST out, giving seven attacks.
void CEnemyDef_MacabrePuppetA::BuildAttackTable() { puppet_tables::BuildAttackTable(*this, false); }
