// CSpiritMovement: a spirit companion that hovers at the side of the entity it
// follows (the player: nothing sets another owner), eased toward its X and the
// height of its "Bip_Varen" node, and picks its looping animation from the way
// that entity moves. Locomotion requests never change its animation; without an
// animation sibling it picks and plays nothing. Allocates nothing. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/movement/motion/MovementComponent.h"

class CSpiritMovement : public CMovementComponent {
    DECLARE_TYPE(CSpiritMovement, CMovementComponent)

public:
    // The share of the gap closed per second (at most the whole gap per update).
    static constexpr float kFollowRate = 8.0f;
    // The spirit's fixed yaw.
    static constexpr float kYaw = 1.5707964f;
    // Below this X gap the followed entity counts as standing still.
    static constexpr float kStillGap = 1.0f;

    // The component as a spirit movement, or null (null included).
    static CSpiritMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSpiritMovement*>(pComponent) : nullptr;
    }

    CSpiritMovement();
    // Drops the owner.
    ~CSpiritMovement() override;

    // Follows, turns and picks the loop (nothing but the step on the first update).
    void Update(float fStep) override;
    // Does nothing: the spirit's animation is its own.
    void SetLocomotion(const base::math::CVector3D* pMoveDirection, const base::math::CVector3D* pFacing,
                       const float* pSpeed) override;

private:
    // The loop for the followed entity's motion; null when none is chosen.
    const char* ChooseLoop(const CEntity* pFollowed, float fGap, bool& bTestAction) const;

    base::global::CWeakPtr<CEntity> m_Owner;
};
