// CEntityCollisionComponent: the component under "ENTITYCOLLISION" that keeps
// characters from walking through each other. Each entity is a vertical capsule
// (CapsuleOverlap.h); when its movement moves it into another, the other is
// pushed out of the way when the rules allow it, or the mover is pushed back.
// A push may chain on to the entities the pushed one meets; the game manager's
// list of entities collided this frame stops an entity from being pushed or
// resolved twice in one frame and breaks push cycles.
//
// Siblings are weak references (they read null once their components die).
// Allocates nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"

class CEntity;
class CMovementComponent;

class CEntityCollisionComponent : public CComponent {
    DECLARE_TYPE(CEntityCollisionComponent, CComponent)

public:
    // The six siblings, in binding order.
    enum ESibling : int32_t {
        E_SIBLING_ANIMATION,
        E_SIBLING_MOVEMENT,
        E_SIBLING_INTERPOLATION,
        E_SIBLING_MODEL_UPDATER,
        E_SIBLING_FACTION,
        E_SIBLING_GRAB,
        E_SIBLING_COUNT
    };

    // Lane offsets at least this far apart never collide.
    static constexpr float kLaneSeparation = 2.0f;
    // Wall-contact air time after which the airborne player forces its push, and after which
    // it is thrown down.
    static constexpr float kForcePushAirTime = 0.5f;
    static constexpr float kThrowDownAirTime = 2.0f;
    static constexpr float kThrowDownImpulse = -500.0f;
    // Floor reach of a pushed entity: forced and unforced.
    static constexpr float kForcedFloorReach = 1000.0f;
    static constexpr float kFloorReach = 200.0f;
    // Separation moves of this length or more are undone: from the player, from any entity.
    static constexpr float kPlayerSeparationLimit = 200.0f;
    static constexpr float kSeparationLimit = 100.0f;
    // Life state of a dead entity (never chain-pushed).
    static constexpr int32_t kLifeStateDead = 4;

    CEntityCollisionComponent();
    // Drops the sibling references.
    ~CEntityCollisionComponent() override;

    // The component as an entity collision, or null (null included).
    static CEntityCollisionComponent* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CEntityCollisionComponent*>(pComponent)
                                                              : nullptr;
    }
    // The entity's enabled entity collision, or null.
    static CEntityCollisionComponent* EnabledOf(const CEntity& entity);

    // Fills the empty or dead sibling references. Always true.
    bool BindSiblings() override;
    // "IsCollidingWithAnyEntity": answers "b" with IsOverlappingAnyEntity; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // Resolves the owner's move to the candidate against the other entities: pushes them
    // or is pushed back. True when the candidate was changed; the new position is then
    // GetResolvedPosition and the owner stands there.
    static bool ResolveMovement(CEntityCollisionComponent& component, const base::math::CVector3D& vCandidate);
    // Pushes the component's entity away from the pusher by the overlap (with its chain of
    // pushes). True when it was pushed (and for a null pusher).
    static bool ResolveEntityCollisions(CEntityCollisionComponent& component, CEntity* pPusher, float fDistance,
                                        const base::math::CVector3D& vDirection, bool bForced);
    // True when the owner's capsule overlaps another colliding entity's.
    static bool IsOverlappingAnyEntity(CEntityCollisionComponent& component);

    // The live sibling, or null.
    CComponent* GetSibling(ESibling eWhich) const;
    // The movement sibling, or null.
    CMovementComponent* GetMovement() const;

    const base::math::CVector3D& GetResolvedPosition() const { return m_vResolvedPosition; }
    float GetPushMargin() const { return m_fPushMargin; }
    void SetPushMargin(float fMargin) { m_fPushMargin = fMargin; }

    // ---- Fields, in declaration order

    base::math::CVector3D m_vResolvedPosition;
    float m_fPushMargin = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_Siblings[E_SIBLING_COUNT];
};
