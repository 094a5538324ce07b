// CEnemyDef_StaticHunchback: the standing hunchback's defaults and tables.
#include "game/components/enemies/stationary/EnemyDef_StaticHunchback.h"

#include "game/components/enemies/stationary/HunchbackTables.h"

// Sets up a standing enemy by changing only the chase state and passing both table builders on to
// hunchback_tables, so that an edit there reaches this definition too.
DEFINE_TYPE(CEnemyDef_StaticHunchback) {}

void CEnemyDef_StaticHunchback::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    m_sChaseStateClass = "CAIStandState";
}

void CEnemyDef_StaticHunchback::BuildPresets() { hunchback_tables::BuildPresets(*this); }

void CEnemyDef_StaticHunchback::BuildAttackTable() { hunchback_tables::BuildAttackTable(*this); }
