// CPlayerMovement: the movement of every player character (key "MOVEMENT").
// Derives from CMovementComponent and adds what only the player does: jumps
// with their hold boost and double jump, air control, falling with fall
// damage and the fall into the void, hanging from edges and quick-hang
// points, and the whip chain drawn by placing three model nodes.
//
// There is no mode variable: each frame the current action (its prefix and
// the "Anim Control" flags at the current frame) is the state, and the fields
// below carry only what the action cannot. Vertical jump values are tuned per
// 1/60 s and multiplied by the jump impulse scale (60.0024 during play), so
// both impulse components are velocities in units per second.
//
// The operations live in three files: PlayerMovement.cpp and
// PlayerMovementUpdate.cpp (data, life cycle, update, services, chain),
// PlayerMovementAir.cpp (Move, jumps, falling) and PlayerMovementHang.cpp
// (locomotion, edges, hanging). Siblings are weak references bound by key and
// class; a dead one makes the step that needs it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/input/EInputAction.h"
#include "game/components/movement/motion/MovementComponent.h"

class CEntity;
class CScenarioPoly;
class CGripPointComponent;
class CInputComponent;
class CPlayerReactionComponent;

namespace engine::items::effect {
class IEffect;
}
namespace sound {
class ISoundActor;
}

// A held grip point as the swing and the rappel read it: the grip point's own
// values, and those the grip point does not have at their neutral answer.
struct SGripPointData {
    bool m_bRappel = false;         // a rappel grip
    float m_fMinRopeLength = 0.0f;  // the grip's minimum distance
    float m_fMaxRopeLength = 0.0f;  // the grip's rope length
    float m_fReach = 0.0f;          // the grip's reach distance
    float m_fMaxSwingSpeed = 0.0f;  // the grip's swing speed; 0: none
    bool m_bStrongBrake = false;    // none
    bool m_bTopLimit = false;       // none
    float m_fWallSide = 0.0f;       // the rappel side (the sign of the angle cosine): above 0 the +x side
    float m_fArcLimit = 0.0f;       // the angle cosine
    float m_fArcMargin = 0.0f;      // the angle margin
    bool m_bAllowsJumpOff = true;   // always
};

class CPlayerMovement : public CMovementComponent {
    DECLARE_TYPE(CPlayerMovement, CMovementComponent)

public:
    // The player's own siblings, beside those the base holds.
    enum EPlayerSibling : int32_t {
        E_PLAYER_SIBLING_ATTACK,
        E_PLAYER_SIBLING_REACTION,
        E_PLAYER_SIBLING_INPUT,
        E_PLAYER_SIBLING_INVENTORY,
        E_PLAYER_SIBLING_MAGIC,
        E_PLAYER_SIBLING_SMART_OBJECT_USER,
        E_PLAYER_SIBLING_SCRIPT,
        E_PLAYER_SIBLING_REACTION_COPY,  // bound, never read
        E_PLAYER_SIBLING_COUNT
    };

    // The component as a player movement, or null (null included).
    static CPlayerMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CPlayerMovement*>(pComponent) : nullptr;
    }

    // The jump impulse scale of play: per-1/60 s values become units per second.
    static constexpr float kJumpImpulseScale = 60.0024f;
    // Button events are ignored this long after a placement.
    static constexpr float kInputDelayAfterPlacement = 0.1f;
    // Fall-speed cap without a slow fall.
    static constexpr float kDefaultFallSpeedCap = 5000.0f;
    // Sprint time after which the sprint stops.
    static constexpr float kSprintLimit = 2.0f;
    // Period of the stuck-fall check, and the stuck time that ends the fall.
    static constexpr float kStuckFallPeriod = 0.1f;
    static constexpr float kStuckFallLimit = 1.0f;
    // Stand-still time after which a "fall" on the spot turns airborne again.
    static constexpr float kStandStillLimit = 0.2f;
    // A step longer than this is cancelled.
    static constexpr float kMaxStep = 10000.0f;
    // Seconds of the combat relax loop.
    static constexpr float kCombatRelaxTime = 5.0f;
    // Probe length of the death-in-air check.
    static constexpr float kDeathInAirProbe = 1000.0f;
    // Chain: curve parameters of the two middle nodes, wobbles and phase rates.
    static constexpr float kChainFirstNode = 0.33f;
    static constexpr float kChainSecondNode = 0.66f;
    static constexpr float kRetractWobbleXZ = 200.0f;
    static constexpr float kRetractWobbleY = 500.0f;
    static constexpr float kRetractPhaseRate = 25.0f;
    static constexpr float kReachWobbleX = 100.0f;
    static constexpr float kReachPhaseRate = 10.0f;
    static constexpr float kReachSpeed = 25.0f;
    // Whip wave phase rate while the whip is drawn after a swing.
    static constexpr float kWhipWaveRate = 20.0f;
    // Number of magnetic-field distances.
    static constexpr int32_t kMagneticDistanceCount = 6;

    // The defaults of every field and the input-action list.
    CPlayerMovement();
    // Releases the sound handles, the launched list, the siblings and the list.
    ~CPlayerMovement() override;

    // ============================================================
    // Update, services, chain (PlayerMovement.cpp, PlayerMovementUpdate.cpp,
    // PlayerMovementChain.cpp)
    // ============================================================

    // ---- Component operations

    // Tunnelling speed, box dimensions, ResetState(true); true when the class lives.
    bool Initialize() override;
    // The base binding, then the player's siblings; true when the base did and
    // ATTACK, INPUT, ANIMATION and MODELUPDATER live.
    bool BindSiblings() override;
    // Takes the entity's "magnetic" model effect as the magnetic effect and switches it on.
    void PreBeginPlay() override;
    // The entity reloaded its inventory and components: re-anchors.
    void Reinitialize() override;
    // A level finished loading: grab and push off, this component on, re-anchors.
    void OnLevelLoaded() override;
    // The per-frame dispatcher.
    void Update(float fStep) override;
    // On disabling, the whip nodes go back to their animation and the chain target is cleared.
    void SetEnabled(bool bEnabled) override;
    // Asks for the debug manager and draws nothing.
    void DebugDraw() override;

    // ---- Movement slots

    // "JumpImpulseXSprinting" while sprinting or after a jump from a sprint, else "JumpImpulseXRunning".
    float GetMaxSpeed() const override;
    // Only the base operation.
    void ConstrainToRail(base::math::CVector3D& vPosition) override;
    // The base operation, then OnLanded(true).
    void SnapToFloor(bool bRaw, float fHeightOffset) override;
    // The base operation, then a floor probe: on a floor the landing resets run.
    void PlaceAt(const base::math::CVector3D& vPosition, const char* pActionName) override;
    // Not rising and a "Mark As Stomp Animation" key at this frame.
    bool IsStomping() const override;
    // The action prefix is "dive", respectively "swim" (any letter case).
    bool IsDiving() const override;
    bool IsSwimming() const override;
    // Clears the motion, jump, hang, swing and magnetic state; with bRestart the
    // prefix, the default loop "relax" and the sprint too.
    void ResetState(bool bRestart) override;

    // ---- New virtual operations of the player

    // Empty here; a sprinting character fills them.
    virtual void StartSprint() {}
    virtual void StopSprint(bool /*bAbrupt*/) {}
    // False here; a character with a double-jump item answers true.
    virtual bool CanDoubleJump() const { return false; }
    // Tells the GUI script ("guicallbacks.OnSpecialControlEnabled"); the characters that
    // have a special-control mode add it.
    virtual void SetSpecialControl(bool bOn, const base::math::CVector3D& vPoint, const char* pText);

    // ---- Life-cycle services

    // Stops the player: speed, timers, swing, grip and hang state, analog input; the default loop.
    void ResetMotion();
    // Fall reference and placement anchor = entity position; ConstrainToRail with it.
    void SnapshotPosition();
    // The double jump spent (an air throw) or given back (a rising attack).
    void SetDoubleJumpSpent(bool bSpent) { m_bDoubleJumpSpent = bSpent; }
    // Placement anchor = the point (null: the entity position); ConstrainToRail with it.
    void SetPlacementAnchor(const base::math::CVector3D* pPoint);
    // Stores the flag; on a change (or bForce) the three whip nodes are placed by code while on.
    void SetWhipOverride(bool bOn, bool bForce);
    // Replaces the custom magnetic effect by a model effect of that name ("SetCustomMagneticEffect").
    void SetCustomMagneticEffect(const char* pEffectName);
    // Back to the entity's own "magnetic" effect ("SetDefaultMagneticEffect").
    void SetDefaultMagneticEffect() { PreBeginPlay(); }
    // Script method "EnableNarrowControlInCollisions".
    void EnableNarrowControlInCollisions(bool bOn) { m_bNarrowControlInCollisions = bOn; }
    // The input's analog values of this frame: the stick x and the look value.
    void SetAnalogInput(float fStickX, float fLook) {
        m_fAnalogInputValueX = fStickX;
        m_fAnalogInputValueY = fLook;
    }

    // ---- State queries (flags of the current action at the current frame)

    bool IsAnimDucking() const;
    bool IsAnimHanging() const;
    bool IsAnimSprinting() const;
    // On every change of the flag "SwingingTime" goes back to -1.
    bool IsAnimSwinging();
    bool IsSwingingUp();
    bool IsQuickHanging() const;
    bool IsAnimInMagneticField() const;
    // Hanging by the animation's flag, from a grip point or from a quick-hang point.
    bool IsHanging() const {
        return IsAnimHanging() || m_GripPoint.Get() != nullptr || m_QuickHangPoint.Get() != nullptr;
    }
    bool IsInSlowFallTrack() const;
    bool IsIgnoringHang() const;
    // No smart object in use, the attack allows it and no "Ignore Jump" key.
    bool CanJump() const;
    // The inventory holds "ITEM_SLOW_FALL" above 0.
    bool HasSlowFallItem() const;
    // The smart-object user holds an object whose use is under way.
    bool IsUsingSmartObjectNow() const;
    // A chain-drawing smart object in use (state 1 to 3) and a "Draw Chain" key at this frame.
    bool IsDrawingChainOnSmartObject() const;

    // ---- Per-frame services

    // Consumes the input component's queued button events.
    void ProcessInputEvents();
    // Ghost time and hang timers down; swing, sprint, air and ground times up.
    void UpdateTimers(float fStep);
    // "relaxcombat" as the default loop for a while when enemies are engaged or an attack runs.
    void UpdateCombatRelax();
    // Ends a "fall" that has not moved for about a second.
    void CheckStuckFall(float fStep);
    // "deathairinit" when a dead player is too high above the floor.
    void CheckDeathInAir();

    // ---- Chain and other services

    // Reaches the chain out to the used smart object's grab node.
    void UpdateSmartObjectChain(float fStep);
    // Pulls the chain back from the chain target.
    void UpdateChainRetract(float fStep);
    // No chain target; the whip nodes follow the animation.
    void ClearChainTarget();
    // Lists an entity this player launched upward (once).
    void AddLaunchedEntity(CEntity* pEntity);
    // Drops this player as the launcher of every listed entity and empties the list.
    void ReleaseLaunchedEntities();
    // Blocks the input-action list and the Move axis for the seconds (not above 0: lifts it).
    void BlockInputActions(float fSeconds);
    // Drops a prepared secondary weapon and the HUD indicator.
    void CancelSecondaryWeaponPrepare();

    // ---- Access

    CComponent* GetPlayerSibling(EPlayerSibling eWhich) const;
    CInputComponent* GetInput() const;
    CEntity* GetChainTarget() const;
    int32_t GetLaunchedEntityCount() const { return m_LaunchedEntities.GetCount(); }
    const base::global::CRntList<base::global::CWeakPtr<CEntity>>& GetLaunchedEntities() const {
        return m_LaunchedEntities;
    }
    const base::global::CRntList<EInputAction>& GetInputActions() const { return m_InputActions; }
    bool IsWhipOverridden() const { return m_bWhipOverride; }

    // ============================================================
    // Air: Move, jumps, falling (PlayerMovementAir.cpp)
    // ============================================================

    // The fall step: air integration, landing and falling start.
    void Move(base::math::CVector3D& vPosition, float fStep) override;
    // The enabled water trigger holding vPoint whose top is nearest in height; vOut = vPoint at that top.
    CComponent* FindWaterSurfaceBelow(const base::math::CVector3D& vPoint, base::math::CVector3D& vOut) const;
    // Lets every enabled trigger test the entity along the segment to vTarget.
    void SweepTriggersAlong(const base::math::CVector3D& vTarget, CEntity* pOwner);
    // The jump press's jump.
    void StartJump();
    // The per-step boost of a rising jump.
    virtual void UpdateJumpBoost(float fStep);
    // The second jump in the air ("CurrentScenario.OnDoubleJump").
    void DoDoubleJump();
    // A ceiling while rising; vPosition may be replaced.
    virtual void OnHeadBump(base::math::CVector3D& vPosition);
    // Leaves a rope into a fall.
    void DropFromRope();
    // Ends every air phase at once.
    virtual void ClearAirState(bool bApplyPlatform);
    // The gravity the player falls with (units per second squared).
    float GetGravity() const;
    // Starts the panic fall when the fall has grown too long.
    virtual void CheckFallIntoVoid();
    // Forces the panic fall at once.
    void StartFallToVoid();
    // A landing after a fall of fHeight at vPoint; true when the character died.
    virtual bool LandFromHighFall(const base::math::CVector3D& vPoint, float fHeight);
    // The resets of every landing.
    void OnLanded(bool bAttachToFloor);
    // Hurts the character with a damaging polygon's damage ("CurrentScenario.OnPolyDamage").
    void ApplyPolygonDamage(CScenarioPoly* pPolygon);
    // The action that ends a fall.
    base::global::CRntString GetFallEndAction() const;
    // Restarts the fall measure while the slow-fall track plays.
    void ResetFallIfSlowFalling();
    // Death under a descending platform.
    void CheckCrushed(base::math::CVector3D& vPosition);

    // ---- Air: constants, and the helpers of Move and of the crush
    // (PlayerMovementAir.cpp, PlayerMovementJump.cpp, PlayerMovementFall.cpp)

    // After a placement nothing moves this long while the stick rests.
    static constexpr float kSettlingTime = 0.5f;
    // The stomp: floor probe, the drop it takes (exclusive), the projection, the
    // void speed without a floor, the side step of entities under it, and the
    // reach of its floor-damage test.
    static constexpr float kStompProbeLength = 1000.0f;
    static constexpr float kStompMinDrop = 300.0f;
    static constexpr float kStompMaxDrop = 1200.0f;
    static constexpr float kStompProjectLength = 5000.0f;
    static constexpr float kStompVoidSpeed = -1000.0f;
    static constexpr float kStompSideStep = 1.1f;
    static constexpr float kStompDamageReach = 200.0f;
    // Air-combo hits after which the air combo no longer holds the character up.
    static constexpr int32_t kMaxAirComboHits = 6;
    // A fall faster than this is swept across the entity's width.
    static constexpr float kContinuousFallSpeed = -2000.0f;
    // Narrow control: the height step of the shaft test.
    static constexpr float kNarrowStep = 10.0f;
    // Horizontal brake per step of a fall above a deep drop.
    static constexpr float kDeepDropBrake = 0.92f;
    // The slowest fall of the fall into the void.
    static constexpr float kVoidFallSpeed = -100.0f;
    // The crush: ceiling box raised above the previous position, its size, the
    // drop below a ceiling, and the squeeze-out steps to each side.
    static constexpr float kCrushProbeRaise = 50.0f;
    static constexpr float kCrushProbeSize = 80.0f;
    static constexpr float kCrushDropBelowCeiling = 150.0f;
    static constexpr int32_t kSqueezeSteps = 5;
    // The jump: rappel input block, wall-jump hang cooldown, double-jump drop
    // limit below the fall reference, late-jump window, boost rate and lift.
    static constexpr float kRappelInputBlock = 1.0f;
    static constexpr float kWallJumpHangCooldown = 0.2f;
    static constexpr float kDoubleJumpDropLimit = 1200.0f;
    static constexpr float kLateJumpWindow = 0.15f;
    static constexpr float kJumpBoostRate = 8.0f;
    static constexpr float kJumpBoostLift = 75.0f;
    // The head bump: reach of its line in radii, and the grab block without an edge.
    static constexpr float kHeadBumpReach = 200.0f;
    static constexpr float kHeadBumpHangBlock = 0.2f;

    // Move's steps. Dead at the end of an air death: down onto the floor under it (true when placed).
    bool RestOnFloorWhenDead(base::math::CVector3D& vPosition);
    // Fewer sideways speed after secondary-weapon throws during this jump.
    void ApplyThrowFriction(CComponent* pAttack);
    // A wall met during a sprint jump stops or slides the character; true when Move ends.
    bool StopAtSprintJumpWall(base::math::CVector3D& vPosition, float fFloorOffset);
    // Gravity on the vertical impulse: the air combo's factor, a reaction in the air, an
    // attack held, a stomp's landing and the slow fall's cap.
    void ApplyFallGravity(CComponent* pAttack, CComponent* pReaction, float fStep, bool bStompLanded);
    // Rising or level: only a platform rising under the character stops it.
    void RiseOntoPlatform(base::math::CVector3D& vPosition, float fFloorOffset);
    // Falling: the swept or probed floor, the landing with its fall damage and actions.
    void FallOntoFloor(base::math::CVector3D& vPosition, float fFloorOffset, CComponent* pReaction);
    // The stomp drop of Move over a floor fDrop below; true when Move ends at once,
    // bLanded when it landed (Move then goes on with gravity).
    bool DropByStomp(base::math::CVector3D& vPosition, float fDrop, bool& bLanded);
    // Move's last step: no floor under a falling character.
    void StartFallWithoutFloor(base::math::CVector3D& vPosition);
    // Three rays across the entity's width from vFrom to vTo (floors only, or any
    // polygon); true on a hit, with the nearest point and its polygon's normal.
    bool SweepEntityWidth(const base::math::CVector3D& vFrom, const base::math::CVector3D& vTo, bool bFloorsOnly,
                          base::math::CVector3D& vHit, base::math::CVector3D& vNormal) const;
    // Walls (|normal y| below 0.4) within fReach on both sides of the point.
    bool HasWallsOnBothSides(const base::math::CVector3D& vPoint, float fReach) const;
    // A living team member on the side the character faces.
    bool IsEnemyOnFacingSide() const;
    // Moves out from under a crushing ceiling; true when a free side was found.
    bool SqueezeOut(base::math::CVector3D& vPosition);
    // Stops a still-playing void-fall cry and drops its handle.
    void StopVoidFallCry();

    // ============================================================
    // Locomotion, edges and hanging (PlayerMovementHang.cpp)
    // ============================================================

    // The locomotion slot; any pointer may be null.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
    // Ground and air locomotion.
    virtual void UpdateGroundLocomotion(const base::math::CVector3D* pMoveDirection,
                                        const base::math::CVector3D* pFacing, const float* pSpeed);
    // Steering from the stick in the water and in the air.
    void SteerDive();
    void SteerSwim();
    void SteerFlying();
    // The Block button held.
    void OnBlockHeld();
    bool IsRopeAhead() const;
    // A free jump (asked by the camera).
    bool IsInFreeAir() const;
    void StopAndRelax();
    void ClearPrefixAndRelax();
    // The automatic edge grab and the two edge checks of the ground path at vPosition;
    // true when one took the frame over (vPosition may be replaced).
    bool CheckEdgesOnGround(base::math::CVector3D& vPosition);
    bool FindEdge(const base::math::CVector3D& vProbe, const base::math::CVector3D& vDirection,
                  base::math::CVector3D& vEdgeTop, base::math::CVector3D& vWallNormal,
                  base::math::CVector3D& vHangPoint, CScenarioPoly*& pWall, CScenarioPoly*& pTop) const;
    bool FindEdgeBelow(const base::math::CVector3D& vPoint, base::math::CVector3D& vEdgeTop,
                       base::math::CVector3D& vWallNormal) const;
    // Takes hold of an edge or quick-hang point near vPosition; on success vPosition is the hang position.
    bool TryGrabEdge(base::math::CVector3D& vPosition);
    // Lowers the character from the ledge it stands on.
    virtual void TryHangFromEdge();
    // The edge hang's conditions: standing in "relax" above a clear edge; bTurn: the edge is ahead.
    bool FindHangFromEdge(base::math::CVector3D& vEdgeTop, bool& bTurn);
    bool IsWallAhead() const;
    // Releases the held point (its release event) and holds the new one (its grab event); null: none.
    void SetQuickHangPoint(CComponent* pPoint);
    void UpdateHang(base::math::CVector3D& vPosition);
    void UpdateQuickHang(base::math::CVector3D& vPosition);
    void MoveOnQuickHang();
    void HangClimb();
    void DropFromHang();
    bool CanPlayClimbAction(const char* pActionName) const;
    void OnJumpPressed();
    void OnJumpHeld(float fStep);
    bool IsAlignedUnderGrip() const;
    void TryStartSprint();

    // ---- Helpers of the locomotion and hang part
    enum ESteerRequest : int32_t { kSteerNoAction, kSteerWalk, kSteerWalkWhenTurned };
    // The stick as the move direction and facing of the water and air steering.
    void SteerFromStick(const base::math::CVector3D& vStick, int32_t iRequest);
    // Block, dodge or stomp from the stick; true when the locomotion ends there.
    bool TryReactFromStick(const base::math::CVector3D& vDirection);
    // The REACTION sibling when it is the player's, else null.
    CPlayerReactionComponent* GetReaction() const;
    // Nothing within the hang probe length below the edge top.
    bool IsClearBelowEdge(const base::math::CVector3D& vEdgeTop) const;
    // A wall (normal limit 0.4) within fRadii radii of vFrom along the direction.
    bool IsWallAlong(const base::math::CVector3D& vFrom, const base::math::CVector3D& vDirection, float fRadii) const;
    // The grab preconditions of TryGrabEdge.
    bool CanGrabNow() const;
    // Re-anchors and makes the double jump available again.
    void ReanchorAfterGrab();
    // The end of an edge grab: platform of the top polygon, re-anchor, on the ground.
    void FinishEdgeGrab(CScenarioPoly* pTop);
    // The moving-platform checks of a ledge hang; true when the hang ended.
    bool CheckPlatformLedgeGone();
    // Requests the action and holds the point once it plays; true when it does.
    bool RequestAndHold(const char* pAction, bool bForce, CComponent* pPoint);
    // The input's Jump bit among the held actions.
    bool IsJumpHeld() const;
    // The held quick-hang component, or null.
    CComponent* GetQuickHangPoint() const;
    // The holder's quick-hang component, or null.
    static CComponent* QuickHangOf(CEntity* pHolder);
    // The point above (bAbove) or below, or null.
    static CComponent* QuickHangNeighbour(CComponent* pPoint, bool bAbove);

    // ============================================================
    // Script properties, displacement and free motion (PlayerMovementMessages.cpp,
    // PlayerMovementFreeMotion.cpp)
    // ============================================================

    // The player's tuning properties by name; other names go to the base.
    int32_t OnMessage(SComponentMessage& message) override;
    // The air combo may take the displacement from "DC_Root".
    bool CanDespOnAirCombo() const;
    // Enemies on the facing side that an air combo can reach.
    bool HasAirComboTargets() const;
    // The root motion and event tracks of the animation move the player.
    void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep) override;
    // The mode of the update while "Is Flying" holds.
    void UpdateFlying(float fStep);
    // The interpolation's easing for the free modes and the smoothing countdown.
    void UpdateModeSmoothing(float fStep);
    // Starts an eased position change unless one runs.
    void StartSmoothing(float fTime, float fDistance);
    // Slides the stopped move along the touched walls; false when it cannot.
    bool SlideAlongWalls(const base::math::CVector3D& vContact, const base::math::CVector3D& vNormal,
                         base::math::CVector3D& vOut);
    // The impulse and gravity of the free modes.
    void ApplyFreeMotion(base::math::CVector3D& vPosition, float fStep);
    // Script method "SetRunEnabled": a sprint stops when running is turned off.
    void SetRunAllowed(bool bAllowed);
    bool IsRunAllowed() const { return m_bRunAllowed; }
    bool IsSmoothing() const { return m_fSmoothingTime > 0.0f; }

    // ============================================================
    // Swimming and diving (PlayerMovementWater.cpp)
    // ============================================================

    // Gasp threshold of the oxygen level, and the splash delay after a placement.
    static constexpr float kGaspOxygen = 0.25f;
    static constexpr float kDiveSplashDelay = 1.0f;
    // The lowest vertical impulse of a dive.
    static constexpr float kDiveSinkLimit = -100.0f;
    // The clearance above and below the surface of the jump out of the water.
    static constexpr float kJumpOutClearance = 200.0f;
    static constexpr float kJumpOutDepth = 50.0f;

    // Enters the first swim (dive) water volume holding the point; true when one holds it.
    bool CheckSwimWater(const base::math::CVector3D& vPoint);
    bool CheckDiveWater(const base::math::CVector3D& vPoint);
    // Enters the water of the trigger component (null is refused by the swim entry).
    void EnterSwimWater(CComponent* pWater);
    void EnterDiveWater(CComponent* pWater);
    // The modes of the update while swimming and diving.
    void UpdateSwimming(float fStep);
    void UpdateDiving(float fStep);
    void LeaveWater();
    void PlaySplashIn(const base::math::CVector3D& vPosition);
    void PlaySplashOut(const base::math::CVector3D& vPosition);
    // The trigger of the water the player is in, or null.
    CComponent* GetCurrentWater() const;
    // The jump press while swimming: the dive or the jump out; true when the ground jump goes on.
    bool StartJumpFromWater();

    // ============================================================
    // Ropes, zip lines, border climb, climbing out (PlayerMovementRope.cpp)
    // ============================================================

    // A rope is slanted (a zip line) beyond this |normal x|.
    static constexpr float kSlantedRope = 0.3f;
    // No jump off a rope this soon after taking it.
    static constexpr float kRopeJumpDelay = 0.5f;
    // The zip speed's growth per second and its top.
    static constexpr float kZipAcceleration = 20.0f;
    static constexpr float kZipMaxSpeed = 30.0f;
    // Arriving faster than this on a level rope plays "zipend".
    static constexpr float kZipEndSpeed = 5.0f;

    bool TryGrabRope(base::math::CVector3D& vPosition);
    void GrabRope();
    void UpdateRope(base::math::CVector3D& vPosition, float fStep);
    bool TryClimbBorder(base::math::CVector3D& vPosition);
    bool TryClimbOutOfWater(base::math::CVector3D& vPosition);

    // The zip speed: one value for every player.
    static float ms_fZipSpeed;

    // ============================================================
    // Grip points, the Use button, quick hang (PlayerMovementGrip.cpp), whip swing
    // (PlayerMovementSwing.cpp), rappel and breakable walls (PlayerMovementRappel.cpp)
    // ============================================================

    // An attach point counts only this close (squared: 490,000).
    static constexpr float kAttachReach = 700.0f;
    // Seconds the buttons are blocked after a grip or a regrab.
    static constexpr float kGripInputBlock = 0.5f;
    // The Use button does nothing this soon after a placement.
    static constexpr float kUseDelayAfterPlacement = 0.25f;

    void OnUsePressed();
    // The grip point the player can take now, or null.
    CEntity* FindGripPoint();
    // Takes the grip point found (not the excluded one); true when taken.
    bool StartGrip(CEntity* pExclude);
    // The nearest attach point on the player's side; its distance, or -1 when none.
    float FindSwingAttachPoint(CComponent* pGrip, base::math::CVector3D& vOut, bool bSetFacing);
    float FindRappelAttachPoint(CComponent* pGrip, base::math::CVector3D& vOut, bool bSetFacing);
    // The inventory holds "ITEM_GRIP" above 0.
    bool HasGripItem() const;
    // Lets go with the ungrip impulse (bJumpOff: the jump-off away from the wall).
    void Ungrip(bool bJumpOff);
    void ReleaseGrip(bool bPlayEnd);
    // Hangs on the edge or quick-hang point at the grip height; vPosition becomes the hang position.
    bool HangFromGrip(base::math::CVector3D& vPosition);
    virtual void TryQuickHang();
    // The quick hang searched from vSearch; bAtPoint places the entity at the point itself,
    // bRequestTwice requests "quickhang" once more.
    void QuickHangFrom(const base::math::CVector3D& vSearch, bool bAtPoint, bool bRequestTwice);
    void CheckWallSlowFall(const base::math::CVector3D& vPosition, base::math::CVector3D& vOut, bool bCheckHead);
    void PushOutOfScenario();
    // The grip point component held, or null.
    CComponent* GetGripComponent() const { return static_cast<CComponent*>(m_GripPoint.Get()); }
    // A grip point held in the rappel (swing phase 5).
    bool IsRappelling() const { return m_GripPoint.Get() != nullptr && m_iSwingPhase == 5; }

    CEntity* GetLastGripEntity() const;
    base::math::CVector3D UpdateSwing(const base::math::CVector3D& vPosition, float fStep);
    base::math::CVector3D UpdateSwingApproach(const base::math::CVector3D& vPosition, float fStep);
    base::math::CVector3D UpdateSwingPendulum(const base::math::CVector3D& vPosition, float fStep);
    base::math::CVector3D UpdateSwingBrake(const base::math::CVector3D& vPosition, float fStep);
    base::math::CVector3D UpdateSwingHang(const base::math::CVector3D& vPosition, float fStep);
    base::math::CVector3D UpdateRappelEntry(const base::math::CVector3D& vPosition, float fStep);
    base::math::CVector3D UpdateRappel(const base::math::CVector3D& vPosition, float fStep);
    void SetSwingDownLimit(bool bAtBottom, bool bForce);
    // The whip drawn back to the hand during "swingend".
    void UpdateWhipAfterSwing(float fStep);

    CEntity* FindBreakableWall() const;
    bool CanBreakWall(CEntity* pWall) const;
    void UpdateRappelBreakMessage();
    void HideRappelBreakMessage();
    bool TryBreakWall();
    CEntity* GetBreakableWall() const;

    // The swing look-down timer: one value for the program.
    static float ms_fSwingLookDownTime;

    // ============================================================
    // Magnetic field (PlayerMovementMagnetic.cpp), the player's animation events
    // (PlayerMovementEvents.cpp)
    // ============================================================

    // The inventory holds "ITEM_MAGNETIC_RAILS" above 0.
    bool HasMagneticRailsItem() const;
    bool TryMagneticGrab();
    CScenarioPoly* FindMagneticTargetAhead(base::math::CVector3D& vTarget) const;
    CScenarioPoly* FindMagneticHopTarget(base::math::CVector3D& vTarget) const;
    base::math::CVector3D UpdateMagneticField(const base::math::CVector3D& vPosition, float fStep);
    void UpdateMagneticApproach(float fStep);
    base::math::CVector3D UpdateMagneticWalk(const base::math::CVector3D& vPosition, float fStep);
    void SelectMagneticAction(bool bAtEdge);
    void ReleaseMagneticField();
    void UpdateMagneticEffect();
    CScenarioPoly* GetMagneticSurface() const { return m_pMagneticSurface; }
    int32_t GetMagneticStage() const { return m_iMagneticStage; }
    int32_t GetMagneticState() const { return m_iMagneticState; }

    // The player's own event numbers; the rest go to the base.
    void OnCallback(int32_t iCallbackId, CProps& params) override;
    // A ledge corner or quick-hang point behind the wall met along the direction.
    bool FindWallJumpLedge(const base::math::CVector3D& vDirection, float fDistance, base::math::CVector3D& vOut) const;
    // Script method "SetSpecificWallJumpImpulse".
    void SetSpecificWallJumpImpulse(float fX, float fY) {
        m_fSpecificWallJumpImpulseX = fX;
        m_fSpecificWallJumpImpulseY = fY;
    }

    // The walk speed on a magnetic surface: one value for the program.
    static float ms_fMagneticWalkSpeed;
    // The approach flies at this speed.
    static constexpr float kMagneticApproachSpeed = 2000.0f;
    // An edge that releases lets go this long after the arrival.
    static constexpr float kMagneticReleaseDelay = 0.5f;

    // ---- Swing state
    base::math::CVector3D m_vSwingTangent;  // direction of motion along the arc; y is the rise
    base::math::CVector3D m_vSwingStart;
    base::math::CVector3D m_vAttachPosition;
    base::math::CVector3D m_vWhipAnchor;
    float m_fSwingDrive = 1.0f;  // 1: no damping
    float m_fSwingSettleTime = 0.0f;
    bool m_bSwingDownMark = false;
    bool m_bSwingImpulseMark = false;
    base::global::CWeakPtr<CEntity> m_BreakableWall;  // the wall entity found by the rappel

    // ============================================================
    // Fields (shared by the three files)
    // ============================================================

    // ---- Registered member variables (defaults applied by the factory)
    float m_fDistNotToAutoHang = 1000.0f;
    float m_fMinDistToDamageInFall = 1500.0f;
    float m_fDistToDieInFall = 2500.0f;
    float m_fMinLifeToLoseInFall = 5.0f;
    float m_fMaxLifeToLoseInFall = 100.0f;
    float m_fDistToPanicInFall = 2000.0f;
    float m_fInitSwingInterpolationSpeed = 2.0f;
    float m_fChangeDirectionOnAirBrakeFactor = 0.35f;
    float m_fFallingToVoidAirBrakeFactor = 0.4f;
    bool m_bAllowTweakGravityOverride = false;
    float m_fDefaultSlowFallMaxSpeed = 650.0f;
    float m_fFrictionInJumpAfterSecWeap = 0.05f;

    // ---- Script-visible tuning properties (their names in quotes)
    float m_fJumpImpulseXRunning = 550.0f;                         // "JumpImpulseXRunning", units per second
    float m_fJumpImpulseXWalking = 400.0f;                         // "JumpImpulseXWalking"
    float m_fJumpImpulseY = 14.0f;                                 // "JumpImpulseY", per 1/60 s
    float m_fJumpImpulseXSprinting = 2200.0f;                      // "JumpImpulseXSprinting"
    float m_fJumpImpulseYSprinting = 22.2f;                        // "JumpImpulseYSprinting", per 1/60 s
    float m_fDoubleJumpMultiplier = 1.6f;                          // "DoubleJumpMultiplier"
    float m_fAirComboImpulseX = 300.0f;                            // "AirComboImpluseX"
    float m_fAnalogInputValueX = 0.0f;                             // "AnalogInputValueX"
    float m_fAnalogInputValueY = 0.0f;                             // "AnalogInputValueY" (the vertical stick value)
    float m_fSwingingTime = -1.0f;                                 // "SwingingTime"; -1: no swing
    bool m_bFromWallJump = false;                                  // "FromWallJump"
    base::math::CVector3D m_vUngripMultiplier{1.25f, 1.0f, 0.0f};  // "UngripMultiplier"
    base::math::CVector3D m_vLimitUngripMultiplier{1.25f, 1.0f, 0.0f};  // "LimitUngripMultiplier"

    // ---- Placement and collision options
    float m_fTimeSincePlacement = 0.0f;
    bool m_bNarrowControlInCollisions = false;
    bool m_bPlaced = false;  // Move put the entity somewhere directly this frame
    bool m_bRiding = false;  // a platform was alive when the free ground movement started
    float m_fStandStillTime = 0.0f;
    float m_fWallContactAirTime = 0.0f;

    // ---- Fall state
    bool m_bPanicFall = false;
    bool m_bForcedVoidFall = false;
    bool m_bVoidFallSuppressed = false;  // read by CheckFallIntoVoid; set by no operation here
    base::math::CVector3D m_vFallReference;
    base::math::CVector3D m_vPlacementAnchor;
    float m_fPanicFallStartSpeed = 0.0f;
    float m_fTimeOnAir = 0.0f;
    float m_fTimeOnGround = 0.0f;
    float m_fFallSpeedCap = kDefaultFallSpeedCap;
    bool m_bDeepDrop = false;
    bool m_bAutoHangMarked = false;
    bool m_bLandedByStomp = false;
    base::global::CWeakPtr<sound::ISoundActor> m_VoidFallSound;

    // ---- Jump state
    float m_fJumpBoost = 0.0f;  // 0 to 1
    bool m_bDoubleJumpSpent = false;
    bool m_bJumpAvailable = false;
    bool m_bJumpFromSprint = false;
    bool m_bFellFromSprint = false;
    bool m_bJumpFromRun = false;
    bool m_bRunAllowed = true;
    bool m_bAirWallJump = false;
    bool m_bAirDoubleJump = false;
    float m_fJumpImpulseScale = 1.0f;
    base::math::CVector3D m_vBoxDimensions;
    float m_fSprintTime = 0.0f;

    // ---- Hang and grip state
    float m_fEdgeHangOffset = 140.0f;
    float m_fHangProbeLength = 300.0f;
    float m_fHangTimer = 0.0f;                              // the first countdown (blocks grabs)
    float m_fSecondTimer = 0.0f;                            // the second countdown
    base::global::CWeakPtr<CTypedObject> m_GripPoint;       // the grip point component in use
    base::global::CWeakPtr<CTypedObject> m_QuickHangPoint;  // the quick-hang component held
    base::global::CWeakPtr<CEntity> m_LastGripEntity;
    float m_fRopeLength = 0.0f;
    bool m_bRappelBreakShown = false;
    int32_t m_iSwingPhase = 0;
    base::math::CVector3D m_vSwingVelocity;
    base::math::CVector3D m_vSwingOffset;
    float m_fWhipWavePhase = 0.0f;

    // ---- Input actions blocked by BlockInputActions
    base::global::CRntList<EInputAction> m_InputActions;

    // ---- Player siblings
    base::global::CWeakPtr<CTypedObject> m_PlayerSiblings[E_PLAYER_SIBLING_COUNT];

    // ---- Magnetic field
    float m_afMagneticDistances[kMagneticDistanceCount] = {750.0f, 300.0f, 500.0f, 500.0f, 1000.0f, 4000.0f};
    engine::items::effect::IEffect* m_pCustomMagneticEffect = nullptr;  // owned by the effect component
    bool m_bCustomMagneticEffectActive = false;
    // The surface held; the scenario owns it and outlives every player state that names it.
    CScenarioPoly* m_pMagneticSurface = nullptr;
    int32_t m_iMagneticStage = 0;  // 0 flying to the target, 1 attached
    int32_t m_iMagneticState = 0;  // 0 off a surface, 1 on one, 2 at an edge
    bool m_bMagneticHopTarget = false;
    float m_fMagneticApproachTime = 0.0f;
    base::math::CVector3D m_vMagneticTarget;
    base::math::CVector3D m_vMagneticStart;
    base::math::CVector3D m_vMagneticLastValid;
    float m_fMagneticAttachTime = 0.0f;
    // The last "glow" and "sparks" values given to the effect.
    float m_fMagneticGlow = 0.0f;
    float m_fMagneticSparks = 0.0f;
    // "SetSpecificWallJumpImpulse"; 0 means none.
    float m_fSpecificWallJumpImpulseX = 0.0f;
    float m_fSpecificWallJumpImpulseY = 0.0f;

    // ---- Ropes, special control, chain
    float m_fRopeGrabTime = 0.0f;
    bool m_bSpecialControl = false;
    base::global::CWeakPtr<CEntity> m_ChainTarget;
    bool m_bWhipOverride = false;
    base::math::CVector3D m_vChainTip;  // where the chain's tip was placed last

    // ---- Launched entities and swimming
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_LaunchedEntities;
    base::global::CWeakPtr<CTypedObject> m_CurrentWater;
    float m_fWaterSurfaceHeight = 0.0f;
    base::global::CWeakPtr<sound::ISoundActor> m_BreathSound;
    engine::items::effect::IEffect* m_pSurfaceEffect = nullptr;  // owned by the effect component
    bool m_bAllowStartSwimAnimation = true;

    // ---- A Jump press was consumed in this update
    bool m_bJumpPressedNow = false;

    // ---- Free-motion smoothing (runs while the time is above 0)
    float m_fSmoothingTime = 0.0f;
    float m_fSmoothingTotal = 0.0f;
    float m_fSmoothingDistance = 0.0f;

    // ---- Stuck-fall watchdog
    float m_fStuckFallAccumulator = 0.0f;
    float m_fStuckFallPeriod = kStuckFallPeriod;
    float m_fStuckFallCounter = 0.0f;
    base::math::CVector3D m_vStuckFallPosition;

    // ---- Flag memory of IsAnimSwinging
    bool m_bWasSwinging = false;

    // Shared by all players: the wobble phases of the two chain steps.
    static float ms_fReachPhase;
    static float ms_fRetractPhase;

protected:
    // Seconds of the game clock (the frame timer's game time).
    virtual float GetGameClock() const;

private:
    // The held grip point's values as the swing and the rappel read them; false when none is held.
    bool GetGripData(SGripPointData& out) const;
    // The held grip point, or null.
    CGripPointComponent* GetGrip() const;
    // The grip's swing-arc test at the point with the margin.
    bool IsInArc(CComponent* pGrip, const base::math::CVector3D& vPoint, float fMargin) const;
    // The pendulum step shared by phases 1, 2 and 4.
    struct SPendulum;
    void StepPendulum(const base::math::CVector3D& vPosition, float fStep, SPendulum& p);
    // Places the whip nodes from the hand to the anchor with the wave.
    void DrawWhip(const base::math::CVector3D& vHand, const base::math::CVector3D& vAnchor,
                  const base::math::CVector3D& vWave);
    // Calls a function of the entity's script component with the entity name.
    void CallOwnScript(const char* pFunction);
    // The launcher carry of the ground path ("hitup").
    void UpdateLauncherCarry(base::math::CVector3D& vPosition);
    // The ground path of the update from the previous position.
    void UpdateGround(float fStep);
    // The re-anchoring shared by Reinitialize and OnLevelLoaded.
    void Reanchor();
    // Places the three chain nodes on the curve from vHand to vTip around vControl.
    void PlaceChainNodes(const base::math::CVector3D& vHand, const base::math::CVector3D& vTip,
                         const base::math::CVector3D& vControl);
    // A flag of the current action's "Anim Control" track at the current frame.
    bool ReadAnimControl(const char* pFlag) const;
    // The action has the event key at the current frame.
    bool HasKeyNow(const char* pTrack) const;
};
