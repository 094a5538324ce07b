// corvaleth_distances: the attack distance and the distance range of
// Corvaleth's forms: the base results times 3, so the boss is given three
// times the usual distances.
#pragma once

#include <cstdint>

class CEnemyDefinition;
class CEntity;

namespace corvaleth_distances {

constexpr float kFactor = 3.0f;

// The base attack distance of the definition, times 3.
float GetAttackDistance(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                        CEntity* pEntity);
// The base distance range of the definition, both ends times 3.
void GetDistanceRange(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                      CEntity* pEntity, float& fNear, float& fFar);

}  // namespace corvaleth_distances
