// CEnemyDef_Harpy: the harpy's defaults, range and tables.
#include "game/components/enemies/harpy/EnemyDef_Harpy.h"

#include "game/components/enemies/harpy/HarpyTables.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Forwards the defaults, the distance range and the attack table to harpy_tables, which the boss
// form uses as well, so a change there reaches both. The preset numbers are given here.
DEFINE_TYPE(CEnemyDef_Harpy) {}

void CEnemyDef_Harpy::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Applied on top of the base defaults, so the harpy's values win.
    harpy_tables::ApplyDefaults(*this);
}

void CEnemyDef_Harpy::GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity,
                                       float& fNear, float& fFar) {
    harpy_tables::GetDistanceRange(*this, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

void CEnemyDef_Harpy::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.5f, 1.0f, 0.0f); }

void CEnemyDef_Harpy::BuildAttackTable() { harpy_tables::BuildAttackTable(*this); }
