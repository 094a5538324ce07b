// vampire_tables: what the vampires and the flying scaven share: the bite
// from the air, the one behaviour preset of a flying biter and the factor of
// their distance ranges.
#pragma once

#include "game/components/enemies/attackrows/AttackRows.h"

class CEnemyDefinition;

namespace vampire_tables {

// The distance classes of the flying biters.
constexpr float kShortDistance = 600.0f;
constexpr float kLongDistance = 900.0f;
// Their distance ranges are the base's, both ends times this.
constexpr float kRangeFactor = 1.2f;

// The vampire's "BITE" (the air vampire's too): from the air, 100 to 900, first in line only.
extern const attack_rows::SAttack kBite;
extern const attack_rows::SPreset kBitePreset;

// Appends the flying scaven's behaviour preset: react 0.5, block 1.0, dodge 0.
void AddScavenPreset(CEnemyDefinition& definition);

}  // namespace vampire_tables
