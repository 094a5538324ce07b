// hunchback_tables: the hunchback's behaviour preset and attack table, shared
// by every definition that fights as a hunchback (the moving one and the
// standing one).
#pragma once

class CEnemyDefinition;

namespace hunchback_tables {

// The hunchback's distance classes.
constexpr float kShortDistance = 400.0f;
constexpr float kLongDistance = 700.0f;

// One preset that never reacts, blocks or dodges.
void BuildPresets(CEnemyDefinition& definition);
// The distance classes and the one attack "MOLOTOV", weighed 1.0 everywhere.
void BuildAttackTable(CEnemyDefinition& definition);

}  // namespace hunchback_tables
