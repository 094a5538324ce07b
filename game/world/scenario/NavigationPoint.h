// CNavigationPoint: one point of the scenario's navigation graph, a node of the
// A* search whose costs are squared distances. Owned by the scenario (tag 6).
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "game/world/scenario/IAStarNode.h"

class CNavigationPoint : public IAStarNode {
public:
    // dx^2 + dy^2 + dz^2 between the two positions (no square root).
    float EstimateCost(const IAStarNode* pOther) const override;

    int32_t m_iValue = 0;
    base::math::CVector3D m_vPosition;
    float m_fRange = 50.0f;
    base::math::CVector3D m_vCornerA;  // set from the position by the graph reader
    base::math::CVector3D m_vCornerB;
};
