// corvaleth_distances: the tripled distances.
#include "game/components/enemies/corvaleth/CorvalethDistances.h"

#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/enemies/attackrows/AttackRows.h"

namespace corvaleth_distances {

// Scales what the base definition works out for a Corvaleth form, so a base distance of 200 comes
// back as 600. The class-qualified call keeps to the base version: the forms forward their own
// override here, and a virtual call would return to it without end.
float GetAttackDistance(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                        CEntity* pEntity) {
    return definition.CEnemyDefinition::GetAttackDistance(iRank, iSide, iListIndex, fBase, pEntity) * kFactor;
}

void GetDistanceRange(CEnemyDefinition& definition, int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase,
                      CEntity* pEntity, float& fNear, float& fFar) {
    attack_rows::ScaleDistanceRange(definition, kFactor, iRank, iSide, iListIndex, fBase, pEntity, fNear, fFar);
}

}  // namespace corvaleth_distances
