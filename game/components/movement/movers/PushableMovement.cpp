// CPushableMovement: the simplified update, the fall with its landing and the
// floor probe of a pushed object.
#include "game/components/movement/movers/PushableMovement.h"

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"
#include "window/FrameTimer.h"

using base::global::CRntString;
using base::math::CVector3D;

// Moves a pushed object in one pass per update: a candidate position comes from interpolation or
// from ComputeDisplacement, Move adds the impulse and the fall to it, and the result is stored and
// passed to the scenario collision. Until then the entity keeps its old position, which both Move
// and ProbePushableFloor rely on to measure the drop. m_vImpulseVelocity carries the fall from one
// update to the next and is cleared on landing.
DEFINE_TYPE(CPushableMovement) {}

CPushableMovement::CPushableMovement() { m_bIgnoreCollisionOverride = true; }

// The weak references drop their records themselves.
CPushableMovement::~CPushableMovement() = default;

bool CPushableMovement::BindSiblings() {
    // The base's result alone is returned: an object without a script or smart object still binds,
    // and users of those references must expect null.
    const bool bResult = CMovementComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    const auto bind = [this](base::global::CWeakPtr<CTypedObject>& ref, const char* pKey, const char* pClass) {
        if (ref.Get() != nullptr) return;
        CComponent* pComponent = m_pOwner->GetComponentOfClass(CRntString(pKey), pClass);
        ref.Assign(pComponent != nullptr ? pComponent->GetWeakRefTarget() : nullptr);
    };
    bind(m_Script, "SCRIPT", "CScriptComponent");
    bind(m_SmartObject, "SMARTOBJECT", "CSmartObjectComponent");
    return bResult;
}

CComponent* CPushableMovement::GetScript() const { return static_cast<CComponent*>(m_Script.Get()); }

CComponent* CPushableMovement::GetSmartObject() const { return static_cast<CComponent*>(m_SmartObject.Get()); }

void CPushableMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;

    // A frame step that is not positive stands for a period of 0: never swept.
    const float fFrameStep = CFrameTimer::GetInstance()->GetStep();
    // The speed at which the object crosses its own radius in one frame: radius 50 and a frame of
    // 0.02 give 2500.
    m_fTunnellingSpeed = fFrameStep > 0.0f ? entity.GetRadius() / fFrameStep : kNoTunnellingSpeed;
    m_bFast = m_fTunnellingSpeed < m_vImpulseVelocity.Length() + m_fFrameSpeed;

    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CVector3D vCandidate;
    if (m_fInterpolationTime > 0.0f) {
        const float t = kInterpolationRate * fStep;
        // Blends from the current position, so each update covers the same share of what is left:
        // at t = 0.25 a gap of 100 shrinks to 75, then to 56.25. The test on t prevents
        // overshooting on a long step.
        vCandidate = t >= 1.0f ? m_vInterpolationTarget : m_vInterpolationTarget * t + m_vPreviousPosition * (1.0f - t);
        m_fInterpolationTime -= fStep;
        // The blend alone would never quite arrive, so the object jumps to the target once the
        // time is up or the remaining squared distance is small.
        if (!(m_fInterpolationTime > 0.0f &&
              vCandidate.SquaredDistance(m_vInterpolationTarget) >= kInterpolationSnap)) {
            vCandidate = m_vInterpolationTarget;
            m_fInterpolationTime = 0.0f;
        }
    } else {
        ComputeDisplacement(vCandidate, m_vPreviousPosition, fStep);
    }

    // Runs after interpolation too, so a fall or landing can still change the interpolated
    // position.
    Move(vCandidate, fStep);

    entity.StorePosition(vCandidate);
    if (vCandidate != m_vPreviousPosition) {
        if (auto* pCollision = CScenarioCollisionComponent::From(GetSibling(E_SIBLING_SCENARIO_COLLISION)))
            pCollision->SetPosition(vCandidate, false);
    }

    // Taken from the distance covered, so it includes the fall and the snap to the floor.
    if (fStep > 0.0f) SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fStep);
}

void CPushableMovement::Move(CVector3D& vPosition, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Gravity acts only on an object with a model updater (its floor offset).
    if (!IsGravityAllowed() || GetSibling(E_SIBLING_MODEL_UPDATER) == nullptr) return;
    CEntity& entity = *m_pOwner;
    vPosition.x += fStep * m_vImpulseVelocity.x;
    // The Y part is a distance per update, unlike X, which is per second; hence gravity is
    // multiplied by the step twice below. From rest with equal steps the object falls by 0, then
    // one such amount, then two.
    vPosition.y += m_vImpulseVelocity.y;
    m_vImpulseVelocity.y -= kGravity * fStep * fStep;
    // A rising object skips the floor probe, which would otherwise pull it back down at once. At
    // rest gravity has just made Y negative, so the floor is checked again on each such update.
    if (!(m_vImpulseVelocity.y < 0.0f)) return;

    const float fFloorOffset = GetFloorOffset();
    CVector3D vFloor;
    if (!ProbePushableFloor(vFloor, vPosition, kLandingProbeFactor * fFloorOffset)) {
        m_bAirborne = true;
        return;
    }
    // The drop is measured to the resting height, so an object whose origin sits
    // above its floor does not call the script each frame it rests.
    const CVector3D vRest = vFloor + CVector3D(0.0f, fFloorOffset, 0.0f);
    auto* pScript = static_cast<CScriptComponent*>(GetScript());
    if (entity.GetPosition().y - vRest.y > kScriptedDrop && pScript != nullptr &&
        !pScript->GetLuaNamespace().IsEmpty()) {
        pScript->CallNamespaceFunction("OnFloorCollision", "s", entity.GetName().CStr());
    }
    // Without this the fall speed would keep growing while the object rests.
    m_vImpulseVelocity = CVector3D();
    m_bAirborne = false;
    vPosition = vRest;
}

void CPushableMovement::ConstrainToRail(CVector3D& /*vPosition*/) {}

bool CPushableMovement::ProbePushableFloor(CVector3D& vOut, const CVector3D& vFrom, float fLength) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (IgnoresFloorCollision()) return false;
    // Outside a scenario there is no floor.
    CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const float fDrop = m_pOwner->GetPosition().y - vFrom.y;
    // The depth grows with the distance fallen in this update, so a fast fall does not pass the
    // floor between two probes. It is measured from the raised start of the segment.
    const float fDepth = (fDrop > kMinProbeDepth ? fDrop : kMinProbeDepth) + fLength;
    const int32_t iMask = m_pOwner->GetScenarioMask();
    const auto test = [&](const CVector3D& p, CVector3D& vHit) {
        const float fTop = p.y + kProbeRaise;
        return pScenario->SegmentTestFloor(CVector3D(p.x, fTop, p.z), CVector3D(p.x, fTop - fDepth, p.z), iMask,
                                           kProbeFloorThreshold, &vHit, nullptr);
    };
    CVector3D vHit;
    CScenarioPoly* pFloor = test(vFrom, vHit);
    // The second probe lies half a radius behind the centre, 20 for a radius of 40, so an object
    // pushed over an edge is still held while its rear is above the floor.
    if (pFloor == nullptr) pFloor = test(vFrom - m_vFacingDirection * (0.5f * m_pOwner->GetRadius()), vHit);
    // Neither probe met a floor.
    if (pFloor == nullptr) return false;
    m_pFloorPolygon = pFloor;
    // Only the height comes from the hit; X and Z stay the candidate's, so a hit by the rear probe
    // does not drag the object backwards.
    vOut = CVector3D(vFrom.x, vHit.y, vFrom.z);
    return true;
}
