// CAbyssalTadpoleMovement: the three states, the water and the scenery.
#include "game/components/movement/movers/AbyssalTadpoleMovement.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

const CRntString& IgnoreRotationEvent() {
    static const CRntString s("Ignore Rotation");
    return s;
}

// The unit vector of v; a zero vector stays zero.
CVector3D UnitOf(const CVector3D& v) {
    const float fLength = v.Length();
    return fLength > 0.0f ? v * (1.0f / fLength) : CVector3D();
}

// The angles that point along the unit direction (pitch reads X on the side of the yaw).
CVector3D AnglesOf(const CVector3D& d) {
    // The second argument of the pitch works out as the size of x, so the pitch does not flip
    // between left and right. The direction (0.6, 0.8, 0) gives about -0.93: upward is negative.
    const float fYaw = std::atan2(d.x, d.z);
    const float fPitch = std::atan2(-d.y, fYaw > 0.0f ? d.x : -d.x);
    return CVector3D(fPitch, fYaw, 0.0f);
}

}  // namespace

DEFINE_TYPE(CAbyssalTadpoleMovement) {}

CAbyssalTadpoleMovement::CAbyssalTadpoleMovement() = default;

CAbyssalTadpoleMovement::~CAbyssalTadpoleMovement() = default;

// Replaces the walking motion entirely: no gravity or wall sweep runs. The current state proposes
// a candidate, then the entity collision, the water and the scenery may each correct it before it
// is stored.
void CAbyssalTadpoleMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = entity.GetDirection();
    // The home is the position at the first update that finds the flag set. It is taken before the
    // target check, so it is known even while there is no target.
    if (m_bHomePending) {
        m_vHome = m_vPreviousPosition;
        m_bHomePending = false;
    }
    const CEntity* pTarget = entity.GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment

    CVector3D vCandidate = m_vPreviousPosition;
    CVector3D vAngles = m_vPreviousDirection;
    CComponent* pSibling = GetSibling(E_SIBLING_INTERPOLATION);
    if (CTypedObject::IsA(pSibling, CInterpolationComponent::GetStaticType())) {
        auto* pInterpolation = static_cast<CInterpolationComponent*>(pSibling);
        pInterpolation->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
        pInterpolation->m_fRotationSpeed = 1.0f;
    }
    // The direction to the target serves as both movement and facing; it is zero when the two
    // positions coincide.
    const CVector3D d = UnitOf(pTarget->GetPosition() - vCandidate);
    m_vMoveDirection = d;
    m_vFacingDirection = d;
    // The event keeps the previous angles, except in the return state, which sets its own.
    if (!HasEventNow(IgnoreRotationEvent())) vAngles = AnglesOf(d);

    switch (m_iState) {
        case E_STATE_WANDER: UpdateWander(*pTarget, vCandidate, fStep); break;
        case E_STATE_BITE: UpdateBite(vCandidate, fStep); break;
        default: UpdateReturn(vCandidate, vAngles, fStep); break;
    }

    auto* pCollision = CEntityCollisionComponent::From(GetSibling(E_SIBLING_ENTITY_COLLISION));
    // Contact with another entity sends it home from any state. Only the answer is used here, not
    // the resolved position.
    if (pCollision != nullptr && CEntityCollisionComponent::ResolveMovement(*pCollision, vCandidate)) {
        m_iState = E_STATE_RETURN;
    }

    const float fRadius = entity.GetRadius();
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Outside a scenario there is no water to stay in and no scenery to avoid.
    if (pScenario == nullptr ||
        !pScenario->IsPointInsideTrigger(vCandidate + CVector3D(0.0f, fRadius, 0.0f), fRadius)) {
        // Leaving the water cancels only the change of height, so the entity can still move
        // sideways along the surface.
        vCandidate.y = m_vPreviousPosition.y;
    }
    // Tested after the height correction, on the place that would really be stored. A touch undoes
    // the whole step, while the new angles are still applied.
    if (pScenario != nullptr &&
        pScenario->SphereTest(vCandidate, fRadius, entity.GetScenarioMask(), nullptr, nullptr) != nullptr) {
        vCandidate = m_vPreviousPosition;
    }
    entity.StoreTransform(vCandidate, vAngles);
}

// Plays the wander action until the target can be bitten.
void CAbyssalTadpoleMovement::UpdateWander(const CEntity& target, CVector3D& vCandidate, float fStep) {
    CEntity& entity = *m_pOwner;
    CAnimationComponent* pAnim = GetAnimation();
    // The jump to the start time happens only on entering the action; on every frame it would hold
    // the animation still.
    if (pAnim != nullptr && !pAnim->IsCurrentAction(CRntString("wander"))) {
        pAnim->SetAction(CRntString("wander"), false, false, true);
        pAnim->JumpToTime(kWanderStartTime);
    }
    const CMovementComponent* pTargetMovement = CMovementComponent::From(target.GetCachedComponent(E_CACHED_MOVEMENT));
    const CVector3D vDelta = target.GetPosition() - entity.GetPosition();
    const bool bInWater = pTargetMovement != nullptr && (pTargetMovement->IsDiving() || pTargetMovement->IsSwimming());
    // A bite needs a target in the water, close in x and y, with a clear path for the bite's
    // radius. Depth does not count towards the distance.
    if (pAnim != nullptr && bInWater && vDelta.x * vDelta.x + vDelta.y * vDelta.y < kBiteDistanceSquared &&
        IsScenarioPathClearWithRadius(target.GetPosition(), entity.GetPosition(), entity, kBitePathRadius)) {
        pAnim->SetAction(CRntString("attackbite"), false, false, true);
        m_iState = E_STATE_BITE;
        // The bite begins on the spot; its displacement starts with the next update.
        vCandidate = entity.GetPosition();
        return;
    }
    // This fixed yaw lasts only while the displacement is computed, since Update stores its own
    // angles at the end.
    entity.StoreTransform(entity.GetPosition(), CVector3D(0.0f, kWanderYaw, 0.0f));
    ComputeDisplacement(vCandidate, entity.GetPosition(), fStep);
}

// The bite lasts as long as its action plays and is moved by ComputeDisplacement along the rail.
// When the action ends, or without an animation, the entity heads home.
void CAbyssalTadpoleMovement::UpdateBite(CVector3D& vCandidate, float fStep) {
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim != nullptr && pAnim->IsCurrentAction(CRntString("attackbite"))) {
        ComputeDisplacement(vCandidate, m_pOwner->GetPosition(), fStep);
        ConstrainToRail(vCandidate);
        return;
    }
    m_iState = E_STATE_RETURN;
    vCandidate = m_vPreviousPosition;
}

// Swims straight home: a speed of 100 and a step of 0.05 cover 5 units.
void CAbyssalTadpoleMovement::UpdateReturn(CVector3D& vCandidate, CVector3D& vAngles, float fStep) {
    m_fReturnTime += fStep;
    const CVector3D vPosition = m_pOwner->GetPosition();
    const CVector3D vToHome = m_vHome - vPosition;
    const CVector3D u = UnitOf(vToHome);
    vCandidate = vPosition + u * (m_fReturnSpeed * fStep);
    // The time limit frees an entity whose way home is blocked. The distance is the one before
    // this step, and the timer is cleared so that the next return gets its full time.
    if (vToHome.Length() < kHomeReach || m_fReturnTime > kMaxReturnTime) {
        m_iState = E_STATE_WANDER;
        m_fReturnTime = 0.0f;
    }
    // Looks towards home instead of the target that Update had chosen.
    vAngles = AnglesOf(u);
}
