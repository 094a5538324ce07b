// CMovementComponent: the component under "MOVEMENT" that moves its entity.
// Owns the motion state (move direction and speed, facing, a vertical impulse
// with gravity, the previous position, an optional easing target), asks its
// siblings for animation flags and the model's floor offset, and keeps the
// entity on floors, on rails and on moving platforms. The base of every mover
// of the game; they change behaviour only by overriding its virtual operations.
//
// Each update: lane choice when pending, ghost state, candidate position
// (commanded motion, root displacement or easing), fall step with gravity and
// landing, entity and wall collision, rail depth, placement, facing turn and
// the measured frame velocity.
//
// Siblings, launcher and platforms are weak references (they read null once
// their objects die); the floor polygon points into the scenario's data and is
// cleared when the entity leaves the scenario. Allocates nothing per frame but
// the lane choice's small hash. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CAnimationComponent;
class CEntity;
class CScenarioPoly;
class CScriptComponent;

class CMovementComponent : public CComponent {
    DECLARE_TYPE(CMovementComponent, CComponent)

public:
    // The nine siblings, in binding order.
    enum ESibling : int32_t {
        E_SIBLING_ANIMATION,
        E_SIBLING_INTERPOLATION,
        E_SIBLING_MODEL_UPDATER,
        E_SIBLING_ENTITY_COLLISION,
        E_SIBLING_GRAB,
        E_SIBLING_SMART_OBJECT_USER,
        E_SIBLING_LIFE,
        E_SIBLING_SCENARIO_COLLISION,
        E_SIBLING_ATTACK,
        E_SIBLING_COUNT
    };

    // One candidate lane while choosing: its offset and the entities already on it.
    struct SExtraZDepthCount {
        float m_fOffset = 0.0f;
        int32_t m_iCount = 0;
    };

    // Downward acceleration of the fall step.
    static constexpr float kGravity = 2200.0f;
    // Floor thresholds on the polygon normal's Y: fall sweep and projections, probe, rail.
    static constexpr float kFloorNormalThreshold = 0.1f;
    static constexpr float kProbeFloorThreshold = 0.2f;
    static constexpr float kRailFloorThreshold = 0.5f;
    // Polygons kept by the filtered wall sweep (|normal Y| below it); also the wall notification's limit.
    static constexpr float kWallSweepThreshold = 0.4f;
    // Easing factor per second toward the interpolation target.
    static constexpr float kInterpolationRate = 4.0f;
    // Squared distance under which the easing snaps to its target.
    static constexpr float kInterpolationSnap = 100.0f;
    // Length of the landing probe, in floor offsets.
    static constexpr float kLandingProbeFactor = 1.1f;
    // Set-back of the swept fall, in floor offsets along the floor normal.
    static constexpr float kFallOvershoot = 1.02f;
    // Factor on the sweep radius when pushing out of a wall.
    static constexpr float kWallPushOut = 1.005f;
    // Length of the projection that recovers a blocked stomp or fast fall.
    static constexpr float kRecoveryProbeLength = 1000.0f;
    // Vertical impulse below which the fall is swept.
    static constexpr float kFastFallImpulse = -3000.0f;
    // Tunnelling speed of a component whose period is not positive.
    static constexpr float kNoTunnellingSpeed = 1.7446744e19f;
    // Floor distance answered when there is no floor or no model updater.
    static constexpr float kNoFloorDistance = 1.7446744e19f;
    // The period a non-positive update period stands for.
    static constexpr float kDefaultTimeStep = 0.03333333f;
    // Bucket count of the lane choice's hash.
    static constexpr uint32_t kLaneBuckets = 7;
    // A point lies in a water trigger within this tolerance.
    static constexpr float kWaterTolerance = 1.0f;
    // Life state of a dead entity.
    static constexpr int32_t kLifeStateDead = 4;
    // Life state of an entity on its way out (the recover call ends it).
    static constexpr int32_t kLifeStateFinishing = 2;

    // The component as a movement, or null (null included).
    static CMovementComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMovementComponent*>(pComponent) : nullptr;
    }

    // The defaults of every field.
    CMovementComponent();
    // Drops every held reference.
    ~CMovementComponent() override;

    // ---- Component operations

    // Tunnelling speed from the radius and the update period.
    bool Initialize() override;
    // Refills the empty or dead sibling references. Always true.
    bool BindSiblings() override;
    void PreBeginPlay() override;
    void BeginPlay() override;
    // Clears the transient motion state, then chooses a lane.
    void Reset() override;
    void OnEnterScenario(CScenario* pScenario) override;
    // Forgets the floor polygon (it points into the scenario's data).
    void OnLeaveScenario(CScenario* pScenario) override;
    // The per-frame motion.
    void Update(float fStep) override;
    void SetVisible(bool bVisible) override;
    void DebugDraw() override;
    // The movement's animation events (impulses, turns, facing the target, floor snaps,
    // placing at a model node); other ids do nothing.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // The movement's messages (speed, airborne, gravity, positions, lanes, directions,
    // facing tests); others go to the base handler.
    int32_t OnMessage(SComponentMessage& message) override;

    // ---- Virtual operations of movers

    // The floating behaviour in water.
    virtual void UpdateFloating(float fStep);
    // True when the current frame has the event "Ignore Platforms".
    virtual bool IgnoresPlatforms() const;
    // The fall step: impulse, gravity, falling and landing.
    virtual void Move(base::math::CVector3D& vPosition, float fStep);
    // The candidate position of the frame from vFrom.
    virtual void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep);
    // Gravity enabled and the "Anim Control" flag "Allow Gravity" (true without animation or class).
    virtual bool IsGravityAllowed() const;
    // Rides the moving platform the polygon names, or none.
    virtual void AttachToPlatformByName(CScenarioPoly* pPolygon);
    // The largest horizontal speed (the base has none).
    virtual float GetMaxSpeed() const;
    // Fixes the depth of the position from the floor's rail and the extra depth.
    virtual void ConstrainToRail(base::math::CVector3D& vPosition);
    // The floor below vFrom within fLength, raised by the floor offset.
    virtual void ProjectToFloor(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fLength,
                                bool& bFound);
    // Puts the entity on the floor under it, raised by the height offset.
    virtual void SnapToFloor(bool bRaw, float fHeightOffset);
    // Teleports the entity (onto the floor when gravity holds); pActionName may be null.
    virtual void PlaceAt(const base::math::CVector3D& vPosition, const char* pActionName);
    virtual bool IsStomping() const { return false; }
    virtual bool IsDiving() const { return false; }
    virtual bool IsSwimming() const { return false; }
    // Sets the given parts of the motion (null: unchanged) and requests the locomotion action.
    virtual void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                               const float* pSpeed);
    // Zero speed, impulse and frame velocity; not airborne, no smart object.
    virtual void ResetState(bool bFlag);
    // Changes the ridden platform (null: none).
    virtual void SetPlatform(CComponent* pPlatform);
    // Marks the entity as operating a smart object.
    virtual void SetUsingSmartObject(bool bUsing);

    // ---- Animation-flag queries (defaults without animation or class)

    bool IgnoresFloorCollision() const;
    // Also true while the ignore-collision override is set.
    bool IgnoresWallCollision() const;
    bool IgnoresSameDirectionWallCollision() const;
    bool IgnoresCeilingCollision() const;
    // The "Anim Control" flag "Is Flying" (no class needed).
    bool IsAnimFlying() const;
    // The animation's action prefix is "rope" (any letter case).
    bool IsOnRope() const;

    // ---- Other operations

    // Stores the impulse; a positive Y makes the entity airborne.
    void SetImpulseVelocity(const base::math::CVector3D& vImpulse);
    // Stores the frame velocity and its length.
    void SetVelocity(const base::math::CVector3D& vVelocity);
    // Holds the entity that launched this one upward (null: none).
    void SetLauncher(CEntity* pLauncher);
    // Ghost, or the entity reports itself frozen.
    bool IsHalted() const;
    // The named entity's movement faces the other side (false for a facing X of 0 on either side).
    bool FacesOppositeTo(const base::global::CRntString& sEntityName) const;
    // The named entity lies ahead along this entity's yaw sign.
    bool IsInFrontOf(const base::global::CRntString& sEntityName) const;
    // Own X plus or minus the margin lies short of the limit on the facing side.
    bool IsBeyondX(float fLimitX, float fMargin) const;
    // The grab sibling lives and is enabled.
    bool IsGrabActive() const;
    // Distance from the point down to the first floor within fLength; kNoFloorDistance for none.
    float GetFloorDistanceBelow(const base::math::CVector3D& vPoint, float fLength) const;
    // False when a sphere of the radius at position + offset touches the scenario.
    bool IsSpaceFree(const base::math::CVector3D& vOffset) const;
    // The component's update period, or 1/30 s when it is not positive.
    static float GetTimeStepOrDefault(const CComponent& component);
    // The mean of a triangle's three corners.
    static base::math::CVector3D TriangleCentre(const CScenarioPoly& polygon);

    // True with the floor point under vFrom (its X and Z); records the floor and its platform.
    bool ProbeFloor(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fLength);
    // Counts the ghost time down and decides the ghost state.
    void UpdateGhost(float fStep);
    // Chooses the least used extra depth lane from fStart down to fEnd by fStep.
    void SelectExtraZDepth(float fStart, float fEnd, float fStep);
    // Leaves the current platform, keeping its velocity when asked.
    void DetachFromPlatform(bool bApplyImpulse);
    // The first enabled water trigger component holding the point, or null.
    CComponent* FindWaterTriggerAtPoint(const base::math::CVector3D& vPoint) const;
    // Tells the script component when its entity stands in water.
    void IsInWater(CScriptComponent* pScript) const;
    // Marks the movement under water (or out of it) on a change; the entity's smart
    // object is switched off while under water.
    void SetUnderwater(bool bUnderwater);
    bool IsUnderwater() const { return m_bUnderwater; }
    // Set by the reactions when a dodge starts.
    void SetDodging(bool bDodging) { m_bDodging = bDodging; }
    bool IsDodging() const { return m_bDodging; }

    // ---- Siblings and state

    // The live sibling, or null.
    CComponent* GetSibling(ESibling eWhich) const;
    // The animation sibling, or null.
    CAnimationComponent* GetAnimation() const;
    // The model updater's floor offset: the height of the origin above the model's "DC_Floor"
    // (0 without a model updater).
    virtual float GetFloorOffset() const;
    // The ridden platform, or null.
    CComponent* GetPlatform() const;
    // The platform left last, or null.
    CComponent* GetPreviousPlatform() const;
    // The launcher, or null.
    CEntity* GetLauncher() const;

    const base::math::CVector3D& GetMoveDirection() const { return m_vMoveDirection; }
    void SetMoveDirection(const base::math::CVector3D& v) { m_vMoveDirection = v; }
    const base::math::CVector3D& GetFacingDirection() const { return m_vFacingDirection; }
    void SetFacingDirection(const base::math::CVector3D& v) { m_vFacingDirection = v; }
    // The side the entity faces: +1, -1, or 0 for a facing X of 0.
    int32_t GetFacingSide() const { return m_vFacingDirection.x > 0.0f ? 1 : (m_vFacingDirection.x < 0.0f ? -1 : 0); }
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    // Seconds left of a timed turn, counted down by the update; 0 while none runs.
    float GetTurnTime() const { return m_fTurnTime; }
    void SetTurnTime(float fSeconds) { m_fTurnTime = fSeconds; }
    // Scales the commanded motion (speed and direction); 1 unless set, again 1 after Reset.
    float GetWalkingSpeedFactor() const { return m_fWalkingSpeedFactor; }
    void SetWalkingSpeedFactor(float fFactor) { m_fWalkingSpeedFactor = fFactor; }
    const base::math::CVector3D& GetImpulseVelocity() const { return m_vImpulseVelocity; }
    const base::math::CVector3D& GetFrameVelocity() const { return m_vFrameVelocity; }
    float GetFrameSpeed() const { return m_fFrameSpeed; }
    bool IsAirborne() const { return m_bAirborne; }
    void SetAirborne(bool bAirborne) { m_bAirborne = bAirborne; }
    bool WasAirborne() const { return m_bWasAirborne; }
    bool IsGhost() const { return m_bGhost; }
    bool IsUsingSmartObject() const { return m_bUsingSmartObject; }
    bool IsGravityEnabled() const { return m_bGravityEnabled; }
    void SetGravityEnabled(bool bEnabled) { m_bGravityEnabled = bEnabled; }
    const base::math::CVector3D& GetPreviousPosition() const { return m_vPreviousPosition; }
    CScenarioPoly* GetFloorPolygon() const { return m_pFloorPolygon; }
    float GetExtraDepth() const { return m_fExtraDepth; }
    float GetRailDepth() const { return m_fRailDepth; }
    // Eases the entity toward the target over the seconds.
    void SetInterpolationTarget(const base::math::CVector3D& vTarget, float fSeconds) {
        m_vInterpolationTarget = vTarget;
        m_fInterpolationTime = fSeconds;
    }

    // ---- Fields, in declaration order

    float m_fLaneStart = 0.0f;
    float m_fLaneEnd = 0.0f;
    float m_fLaneStep = 0.0f;
    bool m_bLaneReselectPending = false;
    bool m_bTurnToFace = false;
    base::math::CVector3D m_vMoveDirection;
    base::math::CVector3D m_vFacingDirection;
    float m_fSpeed = 0.0f;
    base::math::CVector3D m_vPreviousPosition;
    base::math::CVector3D m_vPreviousDirection;
    // X in units per second, Y in units per frame; Z is not applied by the base motion.
    base::math::CVector3D m_vImpulseVelocity;
    bool m_bAirborne = false;
    bool m_bWasAirborne = false;
    float m_fGhostTime = 0.0f;
    float m_fRailDepth = 0.0f;
    bool m_bGravityEnabled = true;
    base::global::CWeakPtr<CTypedObject> m_Siblings[E_SIBLING_COUNT];
    base::math::CVector3D m_vFrameVelocity;
    float m_fFrameSpeed = 0.0f;
    base::global::CWeakPtr<CEntity> m_Launcher;
    base::math::CVector3D m_vInterpolationTarget;
    float m_fInterpolationTime = 0.0f;
    CScenarioPoly* m_pFloorPolygon = nullptr;  // not owned
    base::math::CVector3D m_vLastSafePosition;
    bool m_bGhost = false;
    base::global::CWeakPtr<CTypedObject> m_Platform;
    base::global::CWeakPtr<CTypedObject> m_PreviousPlatform;
    float m_fExtraDepthTime = 0.0f;
    float m_fExtraDepth = 0.0f;
    bool m_bIgnoreCollisionOverride = false;
    float m_fTunnellingSpeed = 0.0f;
    bool m_bContinuousCollisionDisabled = false;
    bool m_bFast = false;
    bool m_bUsingSmartObject = false;
    float m_fFloatTime = 0.0f;
    bool m_bAlwaysOrientOnExtraDepth = false;
    // Set and cleared by SetUnderwater.
    bool m_bUnderwater = false;
    float m_fWalkingSpeedFactor = 1.0f;
    float m_fTurnTime = 0.0f;
    bool m_bDodging = false;

protected:
    // A bool of an event track at the current frame; the default without animation (or class when asked).
    bool ReadAnimFlag(const base::global::CRntString& sTrack, const base::global::CRntString& sFlag, bool bDefault,
                      bool bNeedsClass) const;
    // True when the current frame of the current action has the event.
    bool HasEventNow(const base::global::CRntString& sTrack) const;
    // Requests an action of the animation sibling; true when it plays.
    bool RequestAction(const char* pName, bool bForce);
    // The launcher rules of an unresolved candidate: carried by the launcher, or dropped.
    void UpdateLauncher(base::math::CVector3D& vCandidate);

private:
    // The wall sweep at the candidate; the AI hears of a hit.
    void SweepWalls(base::math::CVector3D& vCandidate);
    // Turns the yaw toward the facing direction (a reversal may play "turn180").
    void TurnToFacing();
    // The landing: safe position, platform, impulse, and the landing action; pProbedFloor
    // (null after a swept fall) puts the entity on the probed floor.
    void Land(base::math::CVector3D& vPosition, const base::math::CVector3D* pProbedFloor);
};
