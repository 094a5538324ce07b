// hunchback_tables: the hunchback's preset and its molotov.
#include "game/components/enemies/stationary/HunchbackTables.h"

#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

namespace hunchback_tables {

namespace {

// Holds the single attack row and the reaction values of a molotov thrower and writes them into
// the definition it is given, keeping no changing state of its own.
const skeleton_tables::SAttackRow kMolotov = {"MOLOTOV",          "attackmolotov",    0,     true, -1.0f, -1.0f, -1,
                                              {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, false, 0,    2.0f,  2.5f,  1.75f};

}  // namespace

void BuildPresets(CEnemyDefinition& definition) { skeleton_tables::AddPlainPreset(definition, 0.0f, 0.0f, 0.0f); }

// The row's distances are open and its six weights equal, so the classes of 400 and 700 do not
// alter its weight: 1.0 at 300, 500 or 900 units.
void BuildAttackTable(CEnemyDefinition& definition) {
    definition.m_fShortDistance = kShortDistance;
    definition.m_fLongDistance = kLongDistance;
    skeleton_tables::AddAttacks(definition, &kMolotov, 1);
}

}  // namespace hunchback_tables
