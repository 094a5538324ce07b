// The entity's placement: keeping its own fields, its components and its model
// item in step, the queries derived from placement, joining a scenario and
// stopping a player for a while.
#include "game/core/entity/Entity.h"

#include "base/global/RntString.h"
#include "base/math/Angles.h"
#include "engine/items/IPlaceableItem.h"
#include "game/core/entity/IEntityClassData.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/types/Props.h"

using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

// StopFor requests this action by name on an entity it has stopped.
constexpr const char* kRelaxAction = "relax";

// The facing vector of a direction: +X for a positive Y angle, else -X.
CVector3D FacingOf(const CVector3D& vAngles) { return CVector3D(vAngles.y > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f); }

// A bool property of the live class: the value when the block holds it as a bool; else fallback.
bool ReadClassBool(CTypedObject* pClass, const char* szName, bool bFallback) {
    // Without a class the fallback decides, so callers need no null check of their own.
    if (pClass == nullptr) return bFallback;  // an entity made without a class
    CProps* pProps = IEntityClassData::Get().GetCharClassProps(pClass);
    const CRntString sName(szName);
    bool bValue = false;
    // The checks run in this order so that the value is read only from an existing block and only
    // when its type is bool. A property stored as another type counts as absent and gives the
    // fallback.
    if (pProps == nullptr || pProps->GetType(sName) != 'b' || !pProps->GetBool(sName, bValue, false)) return bFallback;
    return bValue;
}

// The model updater's vertical model offset; 0 without one.
float VerticalModelOffset(CComponent* pModelUpdater) {
    if (pModelUpdater == nullptr) return 0.0f;  // an entity without a model
    return IEntityModel::Get().GetVerticalModelOffset(pModelUpdater);
}

// The model updater's engine item, or null.
engine::items::IPlaceableItem* ModelItem(CComponent* pModelUpdater) {
    if (pModelUpdater == nullptr) return nullptr;  // an entity without a model
    return IEntityModel::Get().GetModelItem(pModelUpdater);
}

}  // namespace

// Changes the entity's own fields only. The movement, interpolation, model item and collision keep
// their old place, so callers that need those in step use SetPosition instead.
void CEntity::StorePosition(const CVector3D& vPosition) {
    m_vPosition = vPosition;
    // Makes the next GetCachedVisualPosition work out the drawn place again; that call clears the
    // flag.
    m_bPositionChanged = 1;
}

// Goes through StorePosition so that the changed flag is set here too. As there, no component is
// told.
void CEntity::StoreTransform(const CVector3D& vPosition, const CVector3D& vDirection) {
    m_vDirection = vDirection;
    StorePosition(vPosition);
}

// Both copies must be set. The per-frame update brings m_vDimensions back to m_vBaseDimensions
// when no animation tweak is active, so a change to the current size alone would be lost.
void CEntity::SetDimensions(const CVector3D& vDimensions) {
    m_vBaseDimensions = vDimensions;
    m_vDimensions = m_vBaseDimensions;
}

// Moves the entity and then whatever holds a copy of its place: movement, interpolation, model
// item, pose and scenario collision. Each component is optional and skipped when absent.
void CEntity::SetPosition(bool bSnap, const CVector3D& vPosition) {
    IEntityMotion& motion = IEntityMotion::Get();
    CVector3D vPlace = vPosition;
    CComponent* pMovement = GetCachedComponent(E_CACHED_MOVEMENT);
    // Snapping needs a movement component to search for the floor. Without one, or with no floor
    // within kSnapSearchLength, the requested position is used unchanged.
    if (bSnap && pMovement != nullptr) {
        CVector3D vFloor;
        if (motion.FindFloorBelow(pMovement, vPosition, kSnapSearchLength, vFloor)) vPlace = vFloor;
    }

    // The fields come first, so the calls below that look at the entity already find its new
    // position.
    StorePosition(vPlace);
    if (pMovement != nullptr) motion.PlaceMovement(pMovement, vPlace);
    CComponent* pInterpolation = GetCachedComponent(E_CACHED_INTERPOLATION);
    // GetVisualPosition prefers an enabled interpolation over m_vPosition, so it has to be given
    // the new place as well.
    if (pInterpolation != nullptr) motion.SetInterpolatedPosition(pInterpolation, vPlace);
    if (engine::items::IPlaceableItem* pItem = ModelItem(GetCachedComponent(E_CACHED_MODEL_UPDATER))) {
        pItem->SetPosition(vPlace);
    }
    // The pose follows the new place at once.
    CComponent* pAnimation = GetCachedComponent(E_CACHED_ANIMATION);
    if (pAnimation != nullptr) IEntityModel::Get().ReapplyActionTime(pAnimation);
    CComponent* pCollision = GetCachedComponent(E_CACHED_SCENARIO_COLLISION);
    if (pCollision != nullptr) motion.SetScenarioCollisionPosition(pCollision, m_vPosition);

    // Only a move of the player redistributes the attackers and notifies its magic component. This
    // comes last, when the components above already have the new place.
    if (IEntityRegistry::Get().GetPlayer() == this) {
        IEntityWorld::Get().DistributeAttackers();
        CComponent* pMagic = GetCachedComponent(E_CACHED_MAGIC);
        if (pMagic != nullptr) motion.OnOwnerMoved(pMagic);
    }
}

// Passes the direction on in two forms: the full angles for interpolation and the model item, and
// a flat facing along X for navigation. Movement gets both.
void CEntity::SetDirection(const CVector3D& vAngles) {
    IEntityMotion& motion = IEntityMotion::Get();
    m_vDirection = vAngles;
    // Only the sign of the Y angle counts: 1.5 gives (1, 0, 0), while 0 and -1.5 both give (-1, 0,
    // 0).
    const CVector3D vFacing = FacingOf(vAngles);
    CComponent* pMovement = GetCachedComponent(E_CACHED_MOVEMENT);
    if (pMovement != nullptr) motion.SetMovementDirection(pMovement, vAngles, vFacing);
    CComponent* pNavigation = GetCachedComponent(E_CACHED_AI_NAVIGATION);
    if (pNavigation != nullptr) motion.SetNavigationFacing(pNavigation, vFacing);
    if (CComponent* pInterpolation = GetCachedComponent(E_CACHED_INTERPOLATION)) {
        motion.SetInterpolationRotation(pInterpolation, vAngles);
    }
    if (CComponent* pPlayerInterpolation = GetCachedComponent(E_CACHED_PLAYER_INTERPOLATION)) {
        motion.SetInterpolationRotation(pPlayerInterpolation, vAngles);
    }
    if (engine::items::IPlaceableItem* pItem = ModelItem(GetCachedComponent(E_CACHED_MODEL_UPDATER))) {
        pItem->SetRotation(vAngles);
    }
    CComponent* pCollision = GetCachedComponent(E_CACHED_SCENARIO_COLLISION);
    if (pCollision != nullptr) motion.SetScenarioCollisionDirection(pCollision, m_vDirection);
}

base::math::CMatrix4x4 CEntity::GetWorldTransform() const {
    base::math::CMatrix4x4 transform;
    // m_vDirection is stored as it was given, so the angles are wrapped here, on a copy. The one
    // scale applies to all three axes.
    transform.Compose(m_vPosition, base::math::WrapAngles(m_vDirection), CVector3D(m_fScale, m_fScale, m_fScale));
    return transform;
}

base::math::CBox CEntity::GetBoundingBox() const {
    // The vertical offset moves the box, not the entity. With position y 2, offset 1 and a Y
    // dimension of 2, the centre is at 3 and the box runs from 2 to 4.
    const CVector3D vCentre(m_vPosition.x, m_vPosition.y + m_fVerticalOffset, m_vPosition.z);
    const CVector3D vHalf = m_vDimensions * 0.5f;
    return base::math::CBox(vCentre - vHalf, vCentre + vHalf);
}

CVector3D CEntity::GetFeetPosition() const {
    CVector3D vFeet = m_vPosition;
    // Undoes the offset that SnapToFloor adds: a floor at 0 with a model offset of 0.9 puts the
    // entity at 0.9, and its feet come out at 0 again. Without a model the feet are at the
    // position itself.
    vFeet.y -= VerticalModelOffset(GetCachedComponent(E_CACHED_MODEL_UPDATER));
    return vFeet;
}

CVector3D CEntity::GetVisualPosition() const {
    CComponent* pInterpolation = GetCachedComponent(E_CACHED_INTERPOLATION);
    CVector3D vVisual = m_vPosition;
    IEntityMotion& motion = IEntityMotion::Get();
    // A disabled interpolation is ignored here and the logical position is returned, unlike in
    // GetCachedVisualPosition.
    if (pInterpolation != nullptr && motion.IsInterpolationEnabled(pInterpolation)) {
        motion.GetInterpolatedPosition(pInterpolation, vVisual);
    }
    return vVisual;
}

const CVector3D& CEntity::GetCachedVisualPosition() {
    // Recomputes only after the position was stored anew. Until the flag is set again the same
    // vector is returned, even if the interpolation has moved on meanwhile. The result refers to a
    // member, so a later call can overwrite it.
    if (m_bPositionChanged != 0) {
        // Enabled or not, a live interpolation gives the place that is drawn.
        CComponent* pInterpolation = GetCachedComponent(E_CACHED_INTERPOLATION);
        CVector3D vVisual = m_vPosition;
        if (pInterpolation != nullptr) IEntityMotion::Get().GetInterpolatedPosition(pInterpolation, vVisual);
        m_vCachedVisualPosition = vVisual;
        m_bPositionChanged = 0;
    }
    return m_vCachedVisualPosition;
}

CVector3D CEntity::GetMovementVelocity() const {
    CComponent* pMovement = GetCachedComponent(E_CACHED_MOVEMENT);
    if (pMovement == nullptr) return CVector3D(0.0f, 0.0f, 0.0f);  // an entity that does not move
    return IEntityMotion::Get().GetMovementVelocity(pMovement);
}

// Works out a standing place below pPoint, or below the entity when pPoint is null. It does not
// move the entity; the result goes to vOut, which is also returned.
CVector3D& CEntity::SnapToFloor(const CVector3D* pPoint, CVector3D& vOut) const {
    vOut = pPoint != nullptr ? *pPoint : m_vPosition;
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return vOut;  // between levels: no floor
    const CVector3D vEnd = vOut - CVector3D(0.0f, kFloorProbeLength, 0.0f);
    CVector3D vHit;
    // The hit goes to a separate vector, so without a floor vOut still holds the starting point.
    if (IEntityWorld::Get().SegmentTestFloorAny(pScenario, vOut, vEnd, kFloorNormalThreshold, &vHit, nullptr) ==
        nullptr) {
        return vOut;
    }
    vOut = vHit;
    if (CComponent* pModelUpdater = GetCachedComponent(E_CACHED_MODEL_UPDATER)) {
        // The offset lifts the result from the floor to where the entity's position belongs, and
        // is added only after a hit.
        vOut.y += VerticalModelOffset(pModelUpdater);
    }
    return vOut;
}

// Looks for a free place along X only, trying the factors in list order and taking the first that
// fits. Just the fields change, through StorePosition. When every candidate overlaps it returns
// false and the position stays as it was.
bool CEntity::MoveOutOfEntities(const CRntList<float>& factors) {
    auto overlaps = [this](const CVector3D& v) {
        return IEntityWorld::Get().IsCollidingWithAnyEntity(this, v.x, v.y, v.z);
    };
    const CVector3D vStart = m_vPosition;
    if (!overlaps(vStart)) {
        // The place is unchanged, but storing it still marks the position as changed.
        StorePosition(vStart);
        return true;
    }
    for (float fFactor : factors) {
        // Each candidate is measured from the start, not from the previous one. At x 10 with
        // radius 0.5, the factors 1, -1 and 2 try 10.5, 9.5 and 11.
        const CVector3D vCandidate(vStart.x + m_fRadius * fFactor, vStart.y, vStart.z);
        if (overlaps(vCandidate)) continue;
        StorePosition(vCandidate);
        return true;
    }
    return false;
}

// Null takes the entity out of its scenario. Setting the same scenario again does nothing, so the
// components do not get a second enter call.
void CEntity::SetScenario(CScenario* pScenario) {
    if (pScenario == m_pScenario) return;
    CScenario* pOld = m_pScenario;
    // Stored before the calls below, so m_pScenario already names the new scenario while
    // components leave the old one.
    m_pScenario = pScenario;
    // Only classes with this property register as trigger launchers; without it the entity is
    // neither removed nor added.
    if (ReadClassBool(m_CharClass.Get(), "LaunchesTriggers", false)) {
        if (pOld != nullptr) IEntityWorld::Get().RemoveTriggerLauncher(pOld, this);
        if (pScenario != nullptr) IEntityWorld::Get().AddTriggerLauncher(pScenario, this);
    }
    for (CComponent* pComponent : m_Components) {
        // Each component leaves the old scenario before it enters the new one. A null on either
        // side skips that half.
        if (pOld != nullptr) pComponent->OnLeaveScenario(pOld);
        if (pScenario != nullptr) pComponent->OnEnterScenario(pScenario);
    }
}

void CEntity::StopFor(float fSeconds, bool bPlayRelax) {
    IEntityMotion& motion = IEntityMotion::Get();
    if (CComponent* pInput = GetCachedComponent(E_CACHED_INPUT)) {
        // Only a positive time resets the motion and the input state and ends the freeze clock.
        // Zero or a negative time is just handed to the input as its pause time.
        if (fSeconds > 0.0f) {
            CComponent* pDriven = motion.GetInputMovement(pInput);
            if (pDriven != nullptr) motion.ResetMotion(pDriven);
            motion.ResetInputState(pInput);
            motion.SetInputPauseTime(pInput, fSeconds);
            IEntityRegistry::Get().EndFreezeClock(false);
        } else {
            motion.SetInputPauseTime(pInput, fSeconds);
        }
    }
    // Runs for any time value and also for entities without input.
    if (CComponent* pMovement = GetCachedComponent(E_CACHED_MOVEMENT)) {
        motion.StopMovement(pMovement, false);
        const bool bRising = motion.IsMovementRising(pMovement);
        CComponent* pAnimation = GetCachedComponent(E_CACHED_ANIMATION);
        // A rising entity keeps its current action, so a stop in mid-jump does not request the
        // relax action.
        if (bPlayRelax && !bRising && pAnimation != nullptr)
            IEntityModel::Get().RequestAction(pAnimation, kRelaxAction);
    }
}

// Compares X positions and the sign of the Y angle only. At x 1 with the other at x 3, an angle of
// 1.5 is facing and -1.5 is not. At equal X a negative angle counts as facing; an angle of 0 never
// does.
bool CEntity::IsFacing(const CEntity& other) const {
    if (m_vPosition.x < other.m_vPosition.x) return m_vDirection.y > 0.0f;
    return m_vDirection.y < 0.0f;
}

// A target component's answer is final, even when it is null. Only an entity without one falls
// back to the player, and the player never gets itself.
CEntity* CEntity::GetCurrentTarget() const {
    if (CComponent* pTarget = GetCachedComponent(E_CACHED_TARGET)) {
        return IEntityWorld::Get().GetTargetEntity(pTarget);
    }
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    return pPlayer != this ? pPlayer : nullptr;
}

bool CEntity::IsAffectedByIlvaroClock() const {
    CTypedObject* pClass = m_CharClass.Get();
    if (pClass == nullptr) return m_bTimeFreezeFallback != 0;  // an entity made without a class
    // A class that does not hold the property counts as affected.
    return ReadClassBool(pClass, "Affected by Ilvaro Clock", true);
}
