// harpy_tables: what the harpy and its boss form share: their defaults, their
// distance range and their two attacks from the air.
#pragma once

#include <cstdint>

#include "game/components/enemies/attackrows/AttackRows.h"

class CEnemyDefinition;
class CEntity;

namespace harpy_tables {

constexpr float kShortDistance = 600.0f;
constexpr float kLongDistance = 900.0f;
constexpr float kRangeFactor = 1.2f;
// The harpies fly this much lower than the chase state's goal height.
constexpr float kFlightHeightOffset = -50.0f;

// The preset of every harpy attack: up to 900, first in line, 3.0 to 3.5 s to the next one.
extern const attack_rows::SPreset kAttackPreset;

// Attacks by air and the lower flight.
void ApplyDefaults(CEnemyDefinition& definition);
// The base range, both ends times 1.2.
void GetDistanceRange(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                      CEntity* pEntity, float& fNear, float& fFar);
// The distance classes, "LOW_LEVEL_FLIGHT" and "SHOOT".
void BuildAttackTable(CEnemyDefinition& definition);

}  // namespace harpy_tables
