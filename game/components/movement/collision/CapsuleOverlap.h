// The vertical capsule of entity collision and the overlap test between two.
#pragma once

#include "base/math/Vector3D.h"

class CEntity;

// A vertical capsule: its axis runs from centre - half height to centre + half height.
struct SCapsule {
    base::math::CVector3D m_vCentre;
    float m_fHalfHeight = 0.0f;
    float m_fRadius = 0.0f;
};

// The entity's capsule with its axis centred at vPosition + its collision centre height.
SCapsule EntityCapsuleAt(const CEntity& entity, const base::math::CVector3D& vPosition);
// The entity's capsule centred on the point itself (the overlap queries' other capsules).
SCapsule EntityCapsuleCentredAt(const CEntity& entity, const base::math::CVector3D& vCentre);

// True when the capsules overlap. pDistance (optional) gets the distance between the
// nearest axis points; pDirection (optional) the unit vector from A's nearest point toward
// B's (zero when both coincide). Axes that share a height give a horizontal direction.
bool ComputeCapsuleOverlap(const SCapsule& a, const SCapsule& b, float* pDistance, base::math::CVector3D* pDirection);
