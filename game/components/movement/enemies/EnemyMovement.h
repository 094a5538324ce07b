// CEnemyMovement: the movement (key "MOVEMENT") of enemies. Keeps the base
// motion and adds what an enemy needs: the path point of its AI navigation
// while it follows a path, a locomotion state machine with the optional start
// and stop actions ("walkinit", "walkend", "backinit", "backend") that its
// enemy definition asks for, turning to face its target while it stands on an
// extra depth lane, the "Push Player With Impulse" event that shoves the
// player away, and a floating state that ends by destroying the entity once
// its model has been hidden for a while. The per-enemy movers derive from it
// and override single operations.
//
// Siblings (AI, navigation, model updater) are weak references bound by key
// and class; the AI component, its definition and the navigation are called
// directly. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CEnemyMovement : public CMovementComponent {
    DECLARE_TYPE(CEnemyMovement, CMovementComponent)

public:
    // The locomotion states.
    enum EWalkPhase : int32_t {
        E_WALK_START = 0,
        E_WALK_IDLE = 1,
        E_WALK_FORWARD = 2,
        E_WALK_BACK = 4,
    };

    // Seconds a floating enemy's model may stay hidden before the entity goes.
    static constexpr float kHiddenFloatLimit = 5.0f;
    // Ghost time given to the player by the push event.
    static constexpr float kPushGhostTime = 0.2f;
    // Height the entity is lifted by when it starts using a smart object.
    static constexpr float kSmartObjectLift = 100.0f;
    // Extra depth above which the enemy counts as standing off its lane.
    static constexpr float kExtraDepthToFace = 10.0f;

    // The component as an enemy movement, or null (null included).
    static CEnemyMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CEnemyMovement*>(pComponent) : nullptr;
    }

    CEnemyMovement() = default;
    // The weak references drop their records themselves.
    ~CEnemyMovement() override;

    // The base binding, then the AI, navigation and model updater. The base's result.
    bool BindSiblings() override;
    // Forgets the floating state (nothing of the base reset runs).
    void Reset() override;
    // The push event, then the base motion; a floating step while using a smart object.
    void Update(float fStep) override;
    // The base floating step, then the count of hidden seconds that ends the entity.
    void UpdateFloating(float fStep) override;
    // The path point while the navigation follows a path, else the base.
    void ComputeDisplacement(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fStep) override;
    // The walk phases with the definition's start and stop actions, then FaceTarget.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;
    // Starting: lifted, floating, AI off.
    void SetUsingSmartObject(bool bUsing) override;

    // Faces the target while standing on an extra lane near it in X.
    virtual void FaceTarget();

    // ---- Siblings and state

    // The live AI sibling ("AI", CAIComponent), or null.
    CComponent* GetAI() const;
    // The live navigation sibling ("AINAVIGATION", CAINavigationComponent), or null.
    CComponent* GetNavigation() const;
    // The live model updater sibling, or null.
    CComponent* GetModelUpdater() const;
    // The enemy definition's switches (false without an AI or a definition).
    bool PlaysStartActions() const;
    bool PlaysStopActions() const;
    // The AI's current state is of the class or derives from it (false without an AI).
    bool IsAIInState(const CType* pStateClass) const;
    // Seconds the AI has spent in its current state (0 without an AI).
    float GetAITimeInState() const;
    // The life sibling's state (0 without one).
    int32_t GetLifeState() const;

    int32_t GetWalkPhase() const { return m_iWalkPhase; }
    void SetWalkPhase(int32_t iPhase) { m_iWalkPhase = iPhase; }
    bool WasSeenVisible() const { return m_bSeenVisible; }
    float GetModelHiddenTime() const { return m_fModelHiddenTime; }

    // The two gates (a call attack closes both): while the first is false the entity keeps
    // its place, while the second is false no locomotion is requested.
    bool m_bDisplacementGate = true;
    bool m_bLocomotionGate = true;

protected:
    // The conditions of facing the target: walk phase 0 to 2, not finishing, off the
    // lane by more than 10, the AI not going somewhere. The target, or null.
    CEntity* FaceTargetCandidate() const;
    // Requests the default loop (not forced).
    void RequestDefaultLoop();
    // The move direction and the facing point to the same side (0 counts as either).
    bool MovesToFacingSide() const;

    int32_t m_iWalkPhase = E_WALK_START;
    bool m_bSeenVisible = false;
    float m_fModelHiddenTime = 0.0f;
    base::global::CWeakPtr<CTypedObject> m_AI;
    base::global::CWeakPtr<CTypedObject> m_Navigation;
    base::global::CWeakPtr<CTypedObject> m_ModelUpdater;
};
