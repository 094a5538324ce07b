// CClockMovement: the vampire player's clock. Held in the hand while its node
// name is set; thrown, it flies as a thrown weapon until its first contact of
// any kind, an entity hit or the end of its life time, and then activates:
// the thrower's time freeze starts (charged or plain) and the clock plays
// "destroy", whose script side ends the entity. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CClockMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CClockMovement, CThrowingWeaponMovement)

public:
    // How far from a contact the clock stops.
    static constexpr float kContactDistance = 20.0f;
    // Height added to the held placement.
    static constexpr float kHeldRaise = 10.0f;

    // The component as a clock movement, or null (null included).
    static CClockMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CClockMovement*>(pComponent) : nullptr;
    }

    // No life time, no floor bounce, the water test on.
    CClockMovement();
    ~CClockMovement() override;

    // Held: at the player's node; else the base's flight.
    void Update(float fStep) override;
    // Placed off the contact, then activated; no script event.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    void OnEntityImpact(CLifeComponent* pLife, base::math::CVector3D& vOutPoint,
                        base::math::CVector3D& vOutNormal) override;
    void Expire() override;

    // The time freeze starts, the flight ends, "destroy" plays.
    void Activate();

    bool m_bCharged = false;
    base::global::CRntString m_sNodeName;
};
