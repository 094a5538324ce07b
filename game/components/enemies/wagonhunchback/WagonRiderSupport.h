// What the two riders of the mine wagon share: finding the wagon, whether it
// halts, the attach transform that carries a rider's model on the wagon's
// "Master_Wagon" node, and the rider's seat in the wagon's movement.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"

class CAnimationComponent;
class CEntity;

namespace wagon_rider {

// The wagon's entity name and the node the riders sit on.
constexpr const char* kWagonName = "LE_WagonMines";
constexpr const char* kWagonNode = "Master_Wagon";
// The id of no attach transform (the engine's item ids start at 0).
constexpr uint32_t kNoAttachTransform = 0xFFFFFFFFu;

// The wagon's entity, or null.
CEntity* FindWagon();
// The wagon's animation is frozen (flag or time); false without a wagon or animation.
bool IsHalted(const CEntity* pWagon);
// Sits the rider on the wagon: its attach transform found by id or made once (the id is
// stored), the rider's model carried on the wagon's node at the offset when both have
// models, and the rider given the wagon movement's seat iSeat (0 hunchback, 1 driver).
void BoardWagon(CEntity& rider, CEntity& wagon, uint32_t& uAttachTransformId, const base::math::CVector3D& vOffset,
                int32_t iSeat);
// Destroys the rider's attach transform through the engine, when it is one.
void DestroyAttachTransform(uint32_t uAttachTransformId);

}  // namespace wagon_rider
