// The held mode of the thrown weapons: placed at a node of the holder's model.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CEntity;

// Places the weapon at the holder's node (the node matrix applied to the offset) with the
// node's angles, y turned by +0.7854 and z by -1.5708 while the holder's y angle is positive
// (else the opposite), both wrapped. False, the weapon unmoved, without a holder, its model
// or the node.
bool PlaceAtHolderNode(CEntity& weapon, const CEntity* pHolder, const base::global::CRntString& sNode,
                       const base::math::CVector3D& vOffset);
