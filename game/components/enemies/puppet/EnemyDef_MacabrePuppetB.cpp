// CEnemyDef_MacabrePuppetB: the puppet's defaults, range and tables.
#include "game/components/enemies/puppet/EnemyDef_MacabrePuppetB.h"

#include "game/components/enemies/puppet/PuppetTables.h"

// Sets up the second puppet through the same shared functions as the first, so a change in
// puppet_tables reaches both definitions. They differ in behaviour only by the flag passed to
// BuildAttackTable.
DEFINE_TYPE(CEnemyDef_MacabrePuppetB) {}

void CEnemyDef_MacabrePuppetB::ApplyDefaults() {
    CEnemyDef_Flyer::ApplyDefaults();
    puppet_tables::ApplyDefaults(*this);
}

void CEnemyDef_MacabrePuppetB::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                                                CEntity* pEntity, float& fNear, float& fFar) {
    puppet_tables::GetDistanceRange(*this, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_MacabrePuppetB::BuildPresets() { puppet_tables::BuildPresets(*this); }

// True adds TWIST between STAB and BACK, giving eight attacks and moving the later ones down a
// place.
void CEnemyDef_MacabrePuppetB::BuildAttackTable() { puppet_tables::BuildAttackTable(*this, true); }
