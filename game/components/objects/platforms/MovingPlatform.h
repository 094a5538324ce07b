// CMovingPlatform: the movement of platforms that travel a logic path of the
// scenario. A look-ahead point runs ahead along the nodes; the platform steers
// at it under a speed and an acceleration limit, slows into its last node,
// stands still on nodes for a freeze time, raises "OnNodeReached", carries the
// entities attached to it by its frame displacement, moves its scenario
// collision with it, plays a move sound whose pitch follows its speed, and
// switches its collision off while the player is far and nobody rides it.
//
// The game manager updates platforms first in the frame (the entity's
// updated-elsewhere flag). Carried entities are held by name, the move sound's
// child by weak reference. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

struct SLogicSubPath;

class CMovingPlatform : public CMovementComponent {
    DECLARE_TYPE(CMovingPlatform, CMovementComponent)

public:
    enum EPathMode : int32_t { E_PATH_ONCE = 0, E_PATH_PINGPONG = 1, E_PATH_LOOP = 2, E_PATH_NONE = 2147483647 };

    // Lengths and times at or below this count as zero.
    static constexpr float kEpsilon = 1.1920929e-7f;
    // Beyond this squared distance in x and y the player is far (collision culled).
    static constexpr float kNearSquaredDistance = 1000000.0f;
    // Speeds at or below this play no move sound; the volume grows over the next as much.
    static constexpr float kSoundSpeed = 100.0f;

    CMovingPlatform();
    // Leaves the game manager's platform list; the move sound stops.
    ~CMovingPlatform() override;
    // The component as a moving platform, or null (null included).
    static CMovingPlatform* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CMovingPlatform*>(pComponent) : nullptr;
    }

    // Marks the entity as updated by the game manager's platform pass and joins that list.
    void PreBeginPlay() override;
    void Update(float fStep) override;
    // "SetMoveSoundParams", "SetSoundParams", "ApplyLogicLOD", "OnOutOfRailRotation",
    // "SetGoToPathNodeCallback"; others go to the movement.
    int32_t OnMessage(SComponentMessage& message) override;
    // Draws nothing.
    void DebugDraw() override {}

    // "s": the move sound's name.
    virtual void ReadSoundParams(base::file::CRntFile& params);
    // Stops the move sound with its stop fade.
    virtual void StopMoveSound();
    // The move sound follows the speed.
    virtual void UpdateMoveSound(float fStep);
    // GoToPathNode with the mode named "Once", "PingPong" or "Loop" (any case); another name does nothing.
    virtual void FollowPath(const base::global::CRntString& sPath, const base::global::CRntString& sMode,
                            bool bUseNearest, int32_t iTargetNode);

    // Starts along the path of the entity's scenario (none: nothing) toward the target (-1: the whole path).
    void GoToPathNode(const base::global::CRntString& sPath, int32_t iMode, bool bUseNearest, int32_t iTargetNode);
    // Stands still for the time: velocity zeroed, frozen that many seconds.
    void FreezeFor(float fSeconds);
    // Empties the path name, which ends the path.
    void StopFollowingPath() { m_sPathName = ""; }

    // Carries the entity from now on ("OnEntityAttached"); once per name.
    void AddPassenger(CEntity* pPassenger);
    // Stops carrying it ("OnEntityDetached"); the name in any letter case.
    void RemovePassenger(CEntity* pPassenger);
    // The velocity a leaving entity takes on: frame velocity plus the carried one.
    base::math::CVector3D GetCarriedVelocity() const { return GetFrameVelocity() + m_vExtraVelocity; }
    // Every moving platform among the game manager's entities forgets whom it carries.
    static void DetachEntitiesFromAllPlatforms();

    const base::global::CRntList<base::global::CRntString>& GetAttached() const { return m_lAttached; }
    void ClearAttached() { m_lAttached.Clear(); }
    const base::global::CRntString& GetPathName() const { return m_sPathName; }
    int32_t GetPathMode() const { return m_iPathMode; }
    int32_t GetCurrentNode() const { return m_iCurrentNode; }
    int32_t GetDirection() const { return m_iDirection; }
    bool HasNextNode() const { return m_bHasNextNode; }
    float GetFreezeTime() const { return m_fFreezeTime; }
    bool IsCulled() const { return m_bCulled != 0; }
    const base::math::CVector3D& GetLookAhead() const { return m_vLookAhead; }
    const base::math::CVector3D& GetFrameDisplacement() const { return m_vFrameDisplacement; }
    void SetFrameDisplacement(const base::math::CVector3D& v) { m_vFrameDisplacement = v; }
    void SetExtraDisplacement(const base::math::CVector3D& v) { m_vExtraDisplacement = v; }
    void SetExtraVelocity(const base::math::CVector3D& v) { m_vExtraVelocity = v; }
    const base::math::CVector3D& GetExtraVelocity() const { return m_vExtraVelocity; }
    // The playing move sound's child entity, or null.
    CEntity* GetMoveSound() const { return m_pMoveSound.Get(); }

    // Registered members.
    float m_fMaxSpeed = 300.0f;
    float m_fMaxAccel = 500.0f;
    float m_fTargetReachedDistance = 5.0f;
    float m_fMaxTimeToReachTarget = 0.5f;
    float m_fOnNodeReachedFreezeTime = 0.0f;
    float m_fPathLookAhead = 120.0f;
    bool m_bPathLookAheadOverNextSegment = true;

protected:
    // The carry step: every attached entity (and its interpolated place) moves by the displacement.
    void CarryAttached(const base::math::CVector3D& vDisplacement);

private:
    // The nodes of the followed path in the current scenario, or null.
    const SLogicSubPath* GetNodes() const;
    // Node i, false when it does not exist.
    bool GetNode(int32_t iNode, base::math::CVector3D& vOut) const;
    // Makes node i the current one and finds the next; false when it does not exist.
    bool SelectNode(int32_t iNode);
    // Moves on to the next node by the path mode.
    bool AdvanceNode();
    // Runs the look-ahead point along the path.
    void AdvanceLookAhead(bool bRaiseEvents);
    // The tilt and the collision culling by the player's distance.
    void UpdateForPlayer();
    // The scenario collision on or off.
    void SetCollisionCulled(bool bCulled);

    bool m_bOutOfRailRotation = false;
    base::global::CRntString m_sPathName;
    int32_t m_iPathMode = E_PATH_NONE;
    int32_t m_iCurrentNode = -1;
    int32_t m_iTargetNode = -1;
    int32_t m_iDirection = 0;
    base::math::CVector3D m_vLookAhead;
    bool m_bHasNextNode = false;
    base::math::CVector3D m_vPreviousNode;
    base::math::CVector3D m_vCurrentNode;
    base::math::CVector3D m_vNextNode;
    float m_fFreezeTime = 0.0f;
    bool m_bLogicLOD = true;
    int32_t m_bCulled = 0;
    base::global::CRntList<base::global::CRntString> m_lAttached;
    base::math::CVector3D m_vFrameDisplacement;
    base::math::CVector3D m_vExtraDisplacement;
    base::math::CVector3D m_vExtraVelocity;
    base::global::CRntString m_sNodeCallback;

protected:
    // The move sound (a derived platform registers its own names and defaults for them).
    base::global::CRntString m_sMoveSound;
    float m_fMoveSoundVolume = 1.0f;
    float m_fMoveSoundMaxPitch = 1.2f;
    float m_fMoveSoundMinPitch = 0.8f;
    float m_fMoveSoundStartFade = 0.2f;
    float m_fMoveSoundStopFade = 0.2f;
    float m_fMoveSoundNear = 500.0f;
    float m_fMoveSoundFar = 5000.0f;
    base::global::CWeakPtr<CEntity> m_pMoveSound;
};
