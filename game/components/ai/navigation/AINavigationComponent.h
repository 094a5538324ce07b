// CAINavigationComponent: the component under "AINAVIGATION" that moves an
// enemy toward the destination its AI states give it (GoTo). Each update it
// works out the point to head for and hands a unit direction, a facing and a
// speed factor to the enemy movement. While the current animation flies, the
// way runs over the scenario's navigation points (an A* search when the
// destination changes), shortened as the way ahead clears; otherwise the enemy
// heads straight for the destination. Animation events 219 to 222 put the
// enemy on a flight arc planned around the player (the movement then places
// the enemy on the arc point), 223 ends it. It also answers whether a wall or
// the next fighter of the team line blocks an entity's way.
//
// Siblings are weak references bound by key; allocates the waypoint links.
// Main thread only; it shares the A* search with the minimap.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/navigation/NavigationArc.h"
#include "game/core/entity/Component.h"

class CAIComponent;
class CEnemyMovement;
class CLifeComponent;
class CNavigationPoint;
class CScenario;
class CScenarioPoly;

class CAINavigationComponent : public CComponent {
    DECLARE_TYPE(CAINavigationComponent, CComponent)

public:
    using TWaypoints = base::global::CRntDList<base::math::CVector3D>;
    using TComponentPtr = base::global::CWeakPtr<CTypedObject>;

    // The animation events: the four arc plans and the end of the arc.
    enum EEvent : int32_t {
        E_EVENT_SWOOP = 219,
        E_EVENT_LOOP = 220,
        E_EVENT_APPROACH = 221,
        E_EVENT_DIVE = 222,
        E_EVENT_END_ARC = 223,
    };
    // The arrival factor on the radius without an AI component or definition.
    static constexpr float kDefaultAirHeightTolerance = 0.16f;
    // The running best of the nearest navigation point starts here.
    static constexpr float kFarthestPoint = 1.7446744e19f;
    // A polygon is a wall for the blocking test when |normal y| is below this.
    static constexpr float kWallThreshold = 0.4f;
    // Depth lanes further apart than this do not block each other.
    static constexpr float kLaneTolerance = 0.1f;

    // The component as a navigation component, or null (null included).
    static CAINavigationComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAINavigationComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's navigation component, or null.
    static CAINavigationComponent* Of(const CEntity* pEntity);

    CAINavigationComponent() = default;
    // The references drop their records themselves.
    ~CAINavigationComponent() override = default;

    // True.
    bool Initialize() override;
    // Binds "ENTITYCOLLISION", "MOVEMENT", "AI" and "LIFE", each when empty or dead; true.
    bool BindSiblings() override;
    // Pooled reuse: the arc ends and its point is forgotten.
    void Reset() override;
    // Heads for the next point (arc, waypoints or destination) and hands the motion on.
    void Update(float fElapsed) override;
    // Events 219 to 222 plan an arc, 223 ends it; other numbers are not handled.
    void OnCallback(int32_t iCallbackId, CProps& params) override;

    // Sends the owner to the destination; a null facing or speed keeps the stored one.
    // A new destination while flying searches the navigation points again.
    virtual void GoTo(const base::math::CVector3D& vDestination, const base::math::CVector3D* pFacing = nullptr,
                      const float* pSpeedFactor = nullptr);

    // Rebuilds the waypoints: the A* path between the points nearest to the owner and to the
    // destination, then the destination; nothing changes without navigation points.
    void FindPath();
    // Whether the movement is bound and its current animation flies.
    bool IsFlying() const;
    // Whether an arc runs (never for a dead or crazy owner); a false answer forgets the arc point.
    bool IsFollowingArc();
    // Whether the wall ahead of the entity, or the next fighter of this owner's team line,
    // blocks the way along the direction; the wall hit (or null) goes to ppWallHit.
    bool IsEntityBlockedInDirection(CEntity* pEntity, const base::math::CVector3D& vDirection, float fLookAheadTime,
                                    float fExtraDistance, CScenarioPoly** ppWallHit);
    bool IsEntityBlockedInDirection(CEntity* pEntity, const base::math::CVector3D& vDirection, float fLookAheadTime,
                                    float fExtraDistance);

    // The navigation point nearest to the position (squared distance; the first of equal ones),
    // or null without a scenario or points.
    static CNavigationPoint* FindNearestPoint(CScenario* pScenario, const base::math::CVector3D& vPosition);

    const TWaypoints& GetWaypoints() const { return m_Waypoints; }
    bool HasDestination() const { return m_bHasDestination; }
    const base::math::CVector3D& GetDestination() const { return m_vDestination; }
    const base::math::CVector3D& GetMoveDirection() const { return m_vMoveDirection; }
    const base::math::CVector3D& GetFacing() const { return m_vFacing; }
    // The entity's direction sets the facing vector.
    void SetFacing(const base::math::CVector3D& vFacing) { m_vFacing = vFacing; }
    float GetSpeedFactor() const { return m_fSpeedFactor; }
    const base::math::CVector3D& GetRequestedFacing() const { return m_vRequestedFacing; }
    float GetRequestedSpeedFactor() const { return m_fRequestedSpeedFactor; }
    const base::math::CVector3D& GetArcPoint() const { return m_vArcPoint; }
    bool IsArcPointValid() const { return m_bArcPointValid; }
    const SNavigationArc& GetArc() const { return m_Arc; }

    // The live siblings, else null.
    CEnemyMovement* GetMovement() const;
    CAIComponent* GetAI() const;
    CLifeComponent* GetLife() const;

private:
    // The point to head for while flying (speed factor 0 when arrived).
    base::math::CVector3D ChooseNextPoint();
    // Drops the waypoints the way ahead makes needless (at most one per update).
    void PruneWaypoints();
    // Whether the owner is within its arrival distance of the destination (x and y).
    bool IsCloseToDestination() const;
    // Whether every tenth of the arc is clear of the scenario for the owner.
    bool IsArcClear() const;
    // Plans the arc of the event around the player; t is -1 when no plan is clear.
    void PlanArc(int32_t iEvent, const base::math::CVector3D& vPlayer);

    TWaypoints m_Waypoints;
    TComponentPtr m_Movement;
    TComponentPtr m_AI;
    TComponentPtr m_EntityCollision;
    TComponentPtr m_Life;
    bool m_bHasDestination = false;
    base::math::CVector3D m_vMoveDirection;
    base::math::CVector3D m_vFacing;
    float m_fSpeedFactor = 0.0f;
    base::math::CVector3D m_vDestination;
    base::math::CVector3D m_vRequestedFacing;
    float m_fRequestedSpeedFactor = 0.0f;
    base::math::CVector3D m_vArcPoint;
    bool m_bArcPointValid = false;
    SNavigationArc m_Arc;
};
