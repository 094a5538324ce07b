/*
 * Builds vertical capsules from an entity's height and radius and tests two of them for overlap.
 * The test reduces each capsule to the point of its axis nearest the other and compares the
 * distance between those points with the sum of the radii.
 */
#include "game/components/movement/collision/CapsuleOverlap.h"

#include <cmath>

#include "game/core/entity/Entity.h"

using base::math::CVector3D;

SCapsule EntityCapsuleAt(const CEntity& entity, const CVector3D& vPosition) {
    return EntityCapsuleCentredAt(entity, vPosition + CVector3D(0.0f, entity.GetVerticalOffset(), 0.0f));
}

SCapsule EntityCapsuleCentredAt(const CEntity& entity, const CVector3D& vCentre) {
    SCapsule capsule;
    capsule.m_vCentre = vCentre;
    capsule.m_fHalfHeight = entity.GetHeight();
    capsule.m_fRadius = entity.GetRadius();
    return capsule;
}

bool ComputeCapsuleOverlap(const SCapsule& a, const SCapsule& b, float* pDistance, CVector3D* pDirection) {
    const CVector3D& va = a.m_vCentre;
    const CVector3D& vb = b.m_vCentre;
    const float fBottomA = va.y - a.m_fHalfHeight;
    const float fTopA = va.y + a.m_fHalfHeight;
    const float fBottomB = vb.y - b.m_fHalfHeight;
    const float fTopB = vb.y + b.m_fHalfHeight;

    CVector3D vNearA, vNearB;
    // The comparison is strict: axes whose ends are exactly level fall to the shared-height case.
    if (fTopB < fBottomA) {
        // B lies wholly below A: from B's top to A's bottom.
        vNearA = CVector3D(va.x, fBottomA, va.z);
        vNearB = CVector3D(vb.x, fTopB, vb.z);
    } else if (fBottomB <= fTopA) {
        // The axes share a height: the horizontal distance.
        const float fHeight = fBottomB >= fBottomA ? fTopA : fBottomA;
        // Both points get the same height, so y cancels out in vDelta and any shared height would
        // do.
        vNearA = CVector3D(va.x, fHeight, va.z);
        vNearB = CVector3D(vb.x, fHeight, vb.z);
    } else {
        // B lies wholly above A: from B's bottom to A's top.
        vNearA = CVector3D(va.x, fTopA, va.z);
        vNearB = CVector3D(vb.x, fBottomB, vb.z);
    }
    const CVector3D vDelta = vNearB - vNearA;
    const float fDistance = vDelta.Length();
    if (pDistance != nullptr) *pDistance = fDistance;
    if (pDirection != nullptr) *pDirection = fDistance > 0.0f ? vDelta / fDistance : CVector3D();
    // Touching is not overlapping: radii 30 and 40 overlap at distance 69 but not at 70.
    return fDistance < a.m_fRadius + b.m_fRadius;
}
