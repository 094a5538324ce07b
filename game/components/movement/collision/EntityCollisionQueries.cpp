// The entity-collision queries and push-outs.
#include "game/components/movement/collision/EntityCollisionQueries.h"

#include <cmath>

#include "base/math/Random.h"
#include "game/components/movement/collision/CapsuleOverlap.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"

using base::math::CVector3D;

namespace {

// Seconds the eased placement lasts, and its speed.
constexpr float kSmoothPlacementTime = 0.5f;
constexpr float kSmoothPlacementSpeed = 15.0f;
// Step of the segment march, in radii.
constexpr float kSegmentStep = 0.6f;
// Separation X below which the push direction is drawn at random.
constexpr float kSeparationMinX = 0.1f;

// Whether the entity takes part in the queries (bLiveOnly: not a ghost, not frozen).
bool IsQueried(const CEntity& entity, bool bLiveOnly) {
    if (CEntityCollisionComponent::EnabledOf(entity) == nullptr) return false;  // no enabled collision component
    const CMovementComponent* pMovement = CMovementComponent::From(entity.GetCachedComponent(E_CACHED_MOVEMENT));
    if (pMovement == nullptr) return false;  // the class may not give the entity this component
    return !bLiveOnly || !pMovement->IsHalted();
}

CScenario* CurrentScenario() { return IEntityRegistry::Get().GetScenario(); }

// The nearest queried entity (other than pSkip) whose capsule overlaps the capsule, or null;
// pSquaredDistance gets its squared distance to the capsule's centre.
CEntity* NearestOverlapping(const SCapsule& capsule, const CEntity* pSkip, bool bLiveOnly, float* pSquaredDistance) {
    const CScenario* pScenario = CurrentScenario();
    if (pScenario == nullptr) return nullptr;  // no scenario, nobody in it
    CEntity* pNearest = nullptr;
    float fNearest = 0.0f;
    for (CEntity* pOther : pScenario->GetEntities()) {
        if (pOther == nullptr || pOther == pSkip || !IsQueried(*pOther, bLiveOnly)) continue;
        if (!ComputeCapsuleOverlap(capsule, EntityCapsuleCentredAt(*pOther, pOther->GetPosition()), nullptr, nullptr))
            continue;
        const float fSquared = capsule.m_vCentre.SquaredDistance(pOther->GetPosition());
        if (pNearest == nullptr || fSquared < fNearest) {
            pNearest = pOther;
            fNearest = fSquared;
        }
    }
    if (pSquaredDistance != nullptr) *pSquaredDistance = fNearest;
    return pNearest;
}

SCapsule CapsuleOf(const CVector3D& vCentre, float fHalfHeight, float fRadius) {
    SCapsule capsule;
    capsule.m_vCentre = vCentre;
    capsule.m_fHalfHeight = fHalfHeight;
    capsule.m_fRadius = fRadius;
    return capsule;
}

// The push-out of the first entity the mover overlaps at the position; the mover stays.
bool SeparateMover(CEntityCollisionComponent& component, const CVector3D& vPosition, bool bSkipGrabbing, bool bForced,
                   float fLimit) {
    CEntity* pMover = component.GetOwner();
    if (pMover == nullptr || pMover->GetScenario() == nullptr) return true;  // nobody to stand in
    const SCapsule mover = EntityCapsuleAt(*pMover, vPosition);
    for (CEntity* pOther : pMover->GetScenario()->GetEntities()) {
        if (pOther == pMover || pOther == nullptr) continue;
        CEntityCollisionComponent* pOtherCollision = CEntityCollisionComponent::EnabledOf(*pOther);
        if (pOtherCollision == nullptr) continue;
        if (bSkipGrabbing) {
            CComponent* pGrab = pOther->GetCachedComponent(E_CACHED_GRAB);
            if (pGrab != nullptr && pGrab->IsEnabled()) continue;
        }
        float fDistance = 0.0f;
        CVector3D vDirection;
        if (!ComputeCapsuleOverlap(mover, EntityCapsuleAt(*pOther, pOther->GetPosition()), &fDistance, &vDirection))
            continue;
        if (std::fabs(vDirection.x) < kSeparationMinX) {
            const float fSign = (base::math::Rand() & 1) != 0 ? 1.0f : -1.0f;
            vDirection = CVector3D(fSign, fSign, fSign);
        }
        // The other entity is pushed away, the mover pushing.
        const CVector3D vBefore = pOther->GetPosition();
        if (CEntityCollisionComponent::ResolveEntityCollisions(*pOtherCollision, pMover, fDistance, vDirection,
                                                               bForced) &&
            (pOther->GetPosition() - vBefore).Length() < fLimit) {
            return true;
        }
        PlaceEntitySmoothly(*pOther, vBefore);
        return false;
    }
    return true;
}

}  // namespace

bool IsCollidingWithAnyEntity(CEntity& entity, const CVector3D& vCentre) {
    return NearestOverlapping(EntityCapsuleCentredAt(entity, vCentre), &entity, true, nullptr) != nullptr;
}

bool IsSpawnAreaOccupied(const CVector3D& vCentre, float fHalfHeight, float fRadius) {
    return NearestOverlapping(CapsuleOf(vCentre, fHalfHeight, fRadius), nullptr, false, nullptr) != nullptr;
}

CEntity* FindNearestEntityOverlapping(const CVector3D& vCentre, float fHalfHeight, float fRadius) {
    return NearestOverlapping(CapsuleOf(vCentre, fHalfHeight, fRadius), nullptr, true, nullptr);
}

CEntity* FindEntityAlongSegment(const CVector3D& vStart, const CVector3D& vEnd, float fHalfHeight, float fRadius) {
    CEntity* pNearest = nullptr;
    float fNearest = 0.0f;
    const auto test = [&](const CVector3D& vPoint) {
        float fSquared = 0.0f;
        CEntity* pFound = NearestOverlapping(CapsuleOf(vPoint, fHalfHeight, fRadius), nullptr, true, &fSquared);
        if (pFound != nullptr && (pNearest == nullptr || fSquared < fNearest)) {
            pNearest = pFound;
            fNearest = fSquared;
        }
    };
    // Without a positive radius the march would never advance: the two ends only.
    if (!(fRadius > 0.0f)) {
        test(vStart);
        test(vEnd);
        return pNearest;
    }
    const CVector3D vStep = (vEnd - vStart).GetNormalized() * (fRadius * kSegmentStep);
    const float fReach = fRadius * fRadius;
    CVector3D vPoint = vStart;
    test(vPoint);
    while (vPoint.SquaredDistance(vEnd) > fReach) {
        vPoint += vStep;
        test(vPoint);
    }
    return pNearest;
}

bool SeparatePlayerFromEntities(const CVector3D& vCandidate, CEntityCollisionComponent& component) {
    CEntity* pOwner = component.GetOwner();
    if (pOwner == nullptr || pOwner != IEntityRegistry::Get().GetPlayer()) return false;
    return SeparateMover(component, vCandidate, false, false, CEntityCollisionComponent::kPlayerSeparationLimit);
}

bool SeparateFromEntities(CEntityCollisionComponent& component, const CVector3D& vPosition) {
    return SeparateMover(component, vPosition, true, true, CEntityCollisionComponent::kSeparationLimit);
}

void PlaceEntitySmoothly(CEntity& entity, const CVector3D& vPosition) {
    auto* pInterpolation = CInterpolationComponent::From(entity.GetCachedComponent(E_CACHED_INTERPOLATION));
    // Only drawn entities carry an interpolation.
    if (pInterpolation != nullptr) {
        pInterpolation->m_fPositionSpeed = kSmoothPlacementSpeed;
        if (pInterpolation->m_iPositionType != CInterpolationComponent::E_TYPE_EASE) {
            pInterpolation->m_iPreviousPositionType = pInterpolation->m_iPositionType;
            pInterpolation->m_fPositionTimer = kSmoothPlacementTime;
            pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_EASE;
        }
    }
    entity.StorePosition(vPosition);
}
