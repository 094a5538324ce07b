// CMovementComponent: depth lanes, moving platforms, direct placement, the
// locomotion request, floating in water, smart objects, water triggers and the
// under-water mark.
#include <cmath>
#include <cstdio>

#include "base/global/RntHash.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/motion/MovementNames.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace movement_names;

namespace {

// The lane key: the offset printed with two decimals.
CRntString LaneKey(float fOffset) {
    // Two decimals absorb the rounding left by repeated subtraction: 50.001 and 50.004 both become
    // "50.00" and share a lane. The largest float has 39 digits before the point, so the text fits
    // the buffer.
    char acText[64];
    std::snprintf(acText, sizeof(acText), "%.2f", double(fOffset));
    return CRntString(acText);
}

// One draw of the project's generator scaled onto [0, fRange].
float RandomUpTo(float fRange) { return float(base::math::Rand() & 0x7fff) / 32767.0f * fRange; }

}  // namespace

// Walks the offsets from fStart down towards fEnd, keeps those with floor beneath them, counts the
// team members of the same class already using each, and stores the least used one in
// m_fExtraDepth.
void CMovementComponent::SelectExtraZDepth(float fStart, float fEnd, float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A step that is not positive would never reach the end.
    if (!(fStep > 0.0f)) return;
    CEntity& entity = *m_pOwner;
    CScenario* pScenario = entity.GetScenario();
    const CVector3D& vPosition = entity.GetPosition();

    base::global::CRntHash<SExtraZDepthCount> lanes(kLaneBuckets, true, base::mem::E_ALLOC_RNTHASH);
    // The walk goes downwards and leaves out the end: start 100, end -100 and step 50 give 100,
    // 50, 0 and -50. When fStart is not above fEnd there are no lanes and fStart itself is chosen
    // below.
    for (float fOffset = fStart; fOffset > fEnd; fOffset -= fStep) {
        bool bCandidate = true;
        if (pScenario != nullptr) {
            const float fZ = vPosition.z + fOffset;
            // The probe runs from 100 above the entity to 400 below it at the lane's depth. A lane
            // without a floor hit is dropped; without a scenario there is nothing to test and the
            // lane stays.
            bCandidate =
                pScenario->SegmentTestFloor(CVector3D(vPosition.x, vPosition.y + 100.0f, fZ),
                                            CVector3D(vPosition.x, vPosition.y - 400.0f, fZ), entity.GetScenarioMask(),
                                            kFloorNormalThreshold, nullptr, nullptr) != nullptr;
        }
        if (bCandidate) lanes.Insert(LaneKey(fOffset), SExtraZDepthCount{fOffset, 0});
        // An offset too large for the step to change ends the walk.
        if (fOffset - fStep == fOffset) break;
    }

    // Members of another class are not counted, so different kinds of entities can share a lane.
    const CTypedObject* pClass = entity.GetCharClass<CTypedObject>();
    for (const base::global::CWeakPtr<CEntity>& member : CTeamManager::GetInstance()->GetMembers()) {
        CEntity* pMember = member.Get();
        // Weak references: a member may have died.
        if (pMember == nullptr || pMember == &entity || pMember->GetCharClass<CTypedObject>() != pClass) continue;
        const auto* pMovement = pMember->GetComponent<CMovementComponent>(CRntString("MOVEMENT"));
        if (pMovement == nullptr) continue;
        // A member whose depth matches no candidate lane adds to no count.
        if (auto* pLane = lanes.Find(LaneKey(pMovement->m_fExtraDepth))) ++pLane->GetValue().m_iCount;
    }

    // These are the starting values to beat, and fStart remains the answer when no lane was
    // inserted.
    float fBest = fStart;
    int32_t iBestCount = 100;
    for (auto* pLane = lanes.GetHead(); pLane != nullptr; pLane = pLane->GetNext()) {
        const SExtraZDepthCount& lane = pLane->GetValue();
        // On equal counts the lane visited first stays, except that offset zero wins a tie. With
        // one member at 100 and none at 50 or 0, the result is 0 whichever of those two is visited
        // first.
        if (lane.m_iCount < iBestCount || (lane.m_fOffset == 0.0f && lane.m_iCount == iBestCount)) {
            fBest = lane.m_fOffset;
            iBestCount = lane.m_iCount;
        }
    }
    m_fExtraDepth = fBest;
}

void CMovementComponent::AttachToPlatformByName(CScenarioPoly* pPolygon) {
    // No floor polygon under the entity: nothing to ride.
    if (pPolygon == nullptr || IgnoresPlatforms()) return;
    CComponent* pPlatform = nullptr;
    // The polygon's name doubles as the name of the entity that moves it. An unnamed polygon, or
    // one with no such entity, leaves pPlatform null, and SetPlatform then ends the present ride.
    if (!pPolygon->GetName().IsEmpty()) {
        if (CEntity* pEntity = IEntityRegistry::Get().FindEntity(pPolygon->GetName())) {
            pPlatform = pEntity->GetMovingPlatform(CRntString("MOVEMENT"));
        }
    }
    SetPlatform(pPlatform);
}

void CMovementComponent::SetPlatform(CComponent* pPlatform) {
    // Staying on the same platform must not remove and add the passenger again.
    if (pPlatform == GetPlatform()) return;
    // The old platform has to be left first, because DetachFromPlatform clears m_Platform and
    // would wipe the new reference. No impulse is passed on when changing platforms this way.
    DetachFromPlatform(false);
    if (pPlatform == nullptr) {
        m_Platform.Reset();
        return;
    }
    m_Platform.Assign(pPlatform->GetWeakRefTarget());
    // A component that is not a CMovingPlatform is still referenced but gets no passenger entry.
    if (CMovingPlatform* pMoving = CMovingPlatform::From(pPlatform)) pMoving->AddPassenger(m_pOwner);
}

// Ends the ride: optionally adds the platform's velocity to the impulse, remembers the platform as
// the previous one, then removes the passenger and clears the reference.
void CMovementComponent::DetachFromPlatform(bool bApplyImpulse) {
    CComponent* pPlatform = GetPlatform();
    // Not riding a platform (or it is gone): nothing to leave.
    if (pPlatform == nullptr) return;
    if (bApplyImpulse) {
        const CMovingPlatform* pMoving = CMovingPlatform::From(pPlatform);
        const CVector3D v = pMoving != nullptr ? pMoving->GetCarriedVelocity() : CVector3D();
        float fX = v.x;
        // Carried x speed against the present impulse is dropped instead of braking it: an impulse
        // of -200 on a platform moving at 100 stays -200.
        if ((fX > 0.0f && m_vImpulseVelocity.x < 0.0f) || (fX < 0.0f && m_vImpulseVelocity.x > 0.0f)) fX = 0.0f;
        m_vImpulseVelocity.x += fX;
        // Upward platform speed is passed on; downward speed is not, so leaving a sinking platform
        // does not push the entity down.
        m_vImpulseVelocity.y += v.y > 0.0f ? v.y : 0.0f;
        m_vImpulseVelocity.z += v.z;
        const float fMaxSpeed = GetMaxSpeed();
        // The limit is the larger of the entity's own maximum and the carried speed. With a
        // maximum of 300, an impulse of 200 plus 250 carried is cut to 300, while 500 carried from
        // rest stays 500.
        const float fLimit = fMaxSpeed > std::fabs(fX) ? fMaxSpeed : std::fabs(fX);
        if (m_vImpulseVelocity.x > fLimit) m_vImpulseVelocity.x = fLimit;
        if (m_vImpulseVelocity.x < -fLimit) m_vImpulseVelocity.x = -fLimit;
    }
    // Remembered from the local pointer before m_Platform is cleared below.
    m_PreviousPlatform.Assign(pPlatform->GetWeakRefTarget());
    if (CMovingPlatform* pMoving = CMovingPlatform::From(pPlatform)) pMoving->RemovePassenger(m_pOwner);
    m_Platform.Reset();
}

void CMovementComponent::SnapToFloor(bool bRaw, float fHeightOffset) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    // The projection starts above the entity, by its height plus radius, so a floor somewhat
    // higher than its position can still be met.
    const CVector3D vFrom = entity.GetPosition() + CVector3D(0.0f, entity.GetHeight() + entity.GetRadius(), 0.0f);
    CVector3D vOut;
    bool bFound = false;
    ProjectToFloor(vOut, vFrom, kRecoveryProbeLength, bFound);
    const CVector3D vPlace = vOut + CVector3D(0.0f, fHeightOffset, 0.0f);
    // The flag decides whether the place goes through SetPosition or StorePosition; the height
    // offset is included in both.
    if (bRaw) {
        entity.SetPosition(false, vPlace);
    } else {
        entity.StorePosition(vPlace);
    }
    // Marks the entity as standing, which is also what the IsOnAir message reports from here on.
    m_bAirborne = false;
}

void CMovementComponent::PlaceAt(const CVector3D& vPosition, const char* pActionName) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CVector3D vTarget = vPosition;
    // With gravity off or a flying animation the given height is kept. Otherwise the target moves
    // to the floor found: a point at y 10 with an offset of 50 gives y 60. If the probe finds
    // nothing, the given position stands.
    if (IsGravityAllowed() && !IsAnimFlying()) {
        const float fFloorOffset = GetFloorOffset();
        CVector3D vFloor;
        if (ProbeFloor(vFloor, vPosition, fFloorOffset)) vTarget = vFloor + CVector3D(0.0f, fFloorOffset, 0.0f);
    }
    // The rail applies unless the named action switches it off in its first frame. Without an
    // action name, an animation or a class there is nothing to ask, so the constraint holds.
    bool bRailIgnored = false;
    if (pActionName != nullptr && GetAnimation() != nullptr) {
        if (CCharClass* pClass = m_pOwner->GetCharClass()) {
            bRailIgnored = pClass->IsFrameInTrack(CRntString(pActionName), kIgnoreRail, 0);
        }
    }
    if (!bRailIgnored) ConstrainToRail(vTarget);
    // Taken after the floor and rail corrections, so previous and current position agree and the
    // placement leaves no distance between them.
    m_vPreviousPosition = vTarget;
    m_pOwner->SetPosition(false, vTarget);
}

void CMovementComponent::SetLocomotion(const CVector3D* pMoveDirection, const CVector3D* pFacing, const float* pSpeed) {
    // Locomotion is played through the animation, which not every moving entity has.
    CAnimationComponent* pAnim = GetAnimation();
    if (!m_bEnabled || pAnim == nullptr) return;  // a component the class does not give
    // A null argument means "leave as it is". The directions are stored before the speed branch,
    // which picks the action from the new values.
    if (pMoveDirection != nullptr) m_vMoveDirection = *pMoveDirection;
    if (pFacing != nullptr) m_vFacingDirection = *pFacing;
    // In the air a new speed is ignored unless the animation is flying; the directions above are
    // taken all the same.
    if (pSpeed != nullptr && (!m_bAirborne || IsAnimFlying())) {
        m_fSpeed = *pSpeed;
        const float fMove = m_vMoveDirection.x, fFace = m_vFacingDirection.x;
        if (m_fSpeed == 0.0f) {
            pAnim->SetAction(pAnim->GetDefaultLoop(), false, false, true);
        } else if ((fMove >= 0.0f && fFace >= 0.0f) || (fMove <= 0.0f && fFace <= 0.0f)) {
            // Moving and facing the same way plays a forward action, and a zero component agrees
            // with either side. A speed of exactly 0.5 still walks, as does a class without a
            // "run" action.
            RequestAction(pAnim->HasAction(CRntString("run")) && m_fSpeed > 0.5f ? "run" : "walk", false);
        } else {
            // Reached when movement and facing point to opposite sides, such as move -1 and face
            // 1.
            RequestAction("back", false);
        }
    }
    m_bTurnToFace = true;
}

// Drifts the entity once per half second of accumulated time; calls in between set the ghost flag
// and return.
void CMovementComponent::UpdateFloating(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_bGhost = true;
    m_fFloatTime += fStep;
    if (m_fFloatTime < 0.5f) return;
    // The surplus is dropped: steps of 0.2 act on the third call at 0.6 and counting restarts from
    // zero.
    m_fFloatTime = 0.0f;
    RequestAction("float", true);
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());

    CVector3D vPosition = entity.GetPosition();
    // The next place is up to 150 to either side and 50 higher.
    const CVector3D vCandidate = vPosition + CVector3D(RandomUpTo(300.0f) - 150.0f, 50.0f, 0.0f);
    CScenario* pScenario = entity.GetScenario();
    const bool bHit =
        pScenario != nullptr && pScenario->SweepSphere(vPosition, vCandidate, entity.GetRadius(),
                                                       entity.GetScenarioMask(), nullptr, nullptr) != nullptr;
    if (!bHit) {
        // The candidate is taken just when a water trigger holds it, so the drift does not carry
        // the entity out of the water.
        if (FindWaterTriggerAtPoint(vCandidate) != nullptr) vPosition = vCandidate;
    } else if (GetSibling(E_SIBLING_INTERPOLATION) != nullptr) {
        // The facing direction is saved around the random turn and put back, so turning the entity
        // leaves the facing as it was.
        const CVector3D vFacing = m_vFacingDirection;
        entity.SetDirection(CVector3D(0.0f, RandomUpTo(3.14f), 0.0f));
        m_vFacingDirection = vFacing;
        if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
            pInterpolation->m_iRotationType = CInterpolationComponent::E_TYPE_EASE;
            pInterpolation->m_fRotationSpeed = 0.5f;
        }
    }
    ConstrainToRail(vPosition);
    // The depth shift of 100 comes after the rail constraint, which could otherwise move the
    // position back.
    entity.StorePosition(CVector3D(vPosition.x, vPosition.y, vPosition.z - 100.0f));
    if (auto* pInterpolation = static_cast<CInterpolationComponent*>(GetSibling(E_SIBLING_INTERPOLATION))) {
        pInterpolation->m_iPositionType = CInterpolationComponent::E_TYPE_EASE;
        pInterpolation->m_fPositionSpeed = 1.0f;
    }
}

void CMovementComponent::SetUsingSmartObject(bool bUsing) {
    // A repeated call must not write the enabled states again, since other code may have changed
    // them meanwhile.
    if (bUsing == m_bUsingSmartObject) return;
    m_bUsingSmartObject = bUsing;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CComponent* pSmartObject = m_pOwner->GetComponentOfClass(CRntString("SMARTOBJECT"), "CSmartObjectComponent")) {
        pSmartObject->SetEnabled(!bUsing);
    }
    // The model updater is switched along with the smart object just for entities that have the
    // quick hang component.
    if (m_pOwner->GetComponentOfClass(CRntString("QUICKHANG"), "CQuickHangComponent") != nullptr) {
        if (CComponent* pModel = GetSibling(E_SIBLING_MODEL_UPDATER)) pModel->SetEnabled(!bUsing);
    }
}

void CMovementComponent::SetUnderwater(bool bUnderwater) {
    if (bUnderwater == m_bUnderwater) return;
    m_bUnderwater = bUnderwater;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CComponent* pSmartObject = m_pOwner->GetComponentOfClass(CRntString("SMARTOBJECT"), "CSmartObjectComponent")) {
        // SetUsingSmartObject writes the same enabled state, so the later of the two calls decides
        // it.
        pSmartObject->SetEnabled(!bUnderwater);
    }
}

CComponent* CMovementComponent::FindWaterTriggerAtPoint(const CVector3D& vPoint) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Outside any scenario there is no water.
    CScenario* pScenario = m_pOwner->GetScenario();
    // An entity without a scenario of its own falls back to the registry's.
    if (pScenario == nullptr) pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return nullptr;  // outside a scenario
    for (CEntity* pEntity : pScenario->GetWaterTriggers()) {
        CTriggerComponent* pTrigger = CTriggerComponent::GetTriggerComponentOf(pEntity);
        // Disabled triggers are skipped, and the first match in list order is returned even when
        // several overlap.
        if (pTrigger != nullptr && pTrigger->IsTriggerEnabled() && pTrigger->ContainsPoint(vPoint, kWaterTolerance)) {
            return pTrigger;
        }
    }
    return nullptr;
}

// Returns no answer, whatever the name suggests: it switches the script's under-water mode on when
// its owner is in water, and has no path that switches it off.
void CMovementComponent::IsInWater(CScriptComponent* pScript) const {
    PROJECT_ASSERT(pScript != nullptr && pScript->GetOwner() != nullptr);
    if (FindWaterTriggerAtPoint(pScript->GetOwner()->GetPosition()) != nullptr) pScript->SetUnderwaterMode(true);
}
