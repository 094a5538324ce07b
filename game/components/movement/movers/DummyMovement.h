// CDummyMovement: the movement (key "MOVEMENT") of an entity moved without
// collision, gravity or floors. Linked to another entity it keeps the offset it
// had when the link was made and measures its frame velocity; unlinked (or once
// the linked entity is gone) it drifts with the last velocity it measured or was
// given. The base of the scripted movers (boss sequence, mine wagon) and of
// thrown objects that follow an entity. Allocates nothing. Main thread only.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"

class CDummyMovement : public CMovementComponent {
    DECLARE_TYPE(CDummyMovement, CMovementComponent)

public:
    // Steps at or below it measure no velocity.
    static constexpr float kMinVelocityStep = 1.1920929e-7f;

    // The component as a dummy movement, or null (null included).
    static CDummyMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CDummyMovement*>(pComponent) : nullptr;
    }

    CDummyMovement();
    // Drops the link.
    ~CDummyMovement() override;

    // Follows the linked entity, else drifts with the frame velocity.
    void Update(float fStep) override;
    // Teleports the entity, never onto a floor; the action is not used.
    void PlaceAt(const base::math::CVector3D& vPosition, const char* pActionName) override;

    // Follows the entity at the present offset between the two.
    void LinkMoveTo(CEntity* pEntity);
    // Ends the link; the drift keeps the last measured velocity.
    void Unlink() { m_LinkedEntity.Reset(); }
    // The followed entity, or null (none, or it died).
    CEntity* GetLinkedEntity() const { return m_LinkedEntity.Get(); }
    const base::math::CVector3D& GetLinkOffset() const { return m_vLinkOffset; }

private:
    base::global::CWeakPtr<CEntity> m_LinkedEntity;
    base::math::CVector3D m_vLinkOffset;
};
