// puppet_tables: what the two macabre puppets share: their defaults, their
// distance range, their behaviour preset and their attack table, into which
// the second puppet inserts its twist.
#pragma once

#include <cstdint>

class CEnemyDefinition;
class CEntity;

namespace puppet_tables {

constexpr float kShortDistance = 600.0f;
constexpr float kLongDistance = 900.0f;
constexpr float kRangeFactor = 1.2f;

// A turn delay of 3 s, a flight 100 lower and attacks by air.
void ApplyDefaults(CEnemyDefinition& definition);
// The base range, both ends times 1.2.
void GetDistanceRange(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                      CEntity* pEntity, float& fNear, float& fFar);
// React 0.75, block 1.0 (3 s apart), dodge 0.
void BuildPresets(CEnemyDefinition& definition);
// The distance classes and "STAB", ["TWIST",] "BACK", "TAKEOFF", "AIR_STAB", "AIR_SCISSOR",
// "AIR_BACK" and "LANDING".
void BuildAttackTable(CEnemyDefinition& definition, bool bWithTwist);

}  // namespace puppet_tables
