// The navigation point's cost.
#include "game/world/scenario/NavigationPoint.h"

float CNavigationPoint::EstimateCost(const IAStarNode* pOther) const {
    const auto* pPoint = dynamic_cast<const CNavigationPoint*>(pOther);
    if (pPoint == nullptr) return 0.0f;  // a node of another graph: no estimate
    const base::math::CVector3D d = pPoint->m_vPosition - m_vPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
