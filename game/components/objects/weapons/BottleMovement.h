// CBottleMovement: the thrown bottle. Held in the thrower's hand while its node
// name is set; thrown, it flies as a thrown weapon turning towards its
// movement, and breaks on a floor (or at the end of its life time) into a
// burning floor shock wave. A wall contact leaves it whole. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CBottleMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CBottleMovement, CThrowingWeaponMovement)

public:
    // A contact whose normal's y is above it is a floor: the bottle breaks.
    static constexpr float kBreakNormal = 0.4f;
    // How far below the bottle the floor of the fire is searched.
    static constexpr float kFloorSearch = 1000.0f;
    // Seconds a bottle that ends in water lasts.
    static constexpr float kWaterDestroyDelay = 3.0f;
    // Turning rate towards the movement, per second.
    static constexpr float kTurnRate = 5.0f;
    // The fire's light: its height above the floor and its seconds.
    static constexpr float kLightHeight = 30.0f;
    static constexpr float kLightLife = 0.6f;

    // The component as a bottle movement, or null (null included).
    static CBottleMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CBottleMovement*>(pComponent) : nullptr;
    }

    // The base's defaults; the water test is on.
    CBottleMovement();
    ~CBottleMovement() override;

    // Held: placed at the instigator's node; else the flight step, then the turn.
    void Update(float fStep) override;
    void DebugDraw() override;
    // The base's contact; a floor breaks the bottle.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // In water the bottle goes 3 s later; otherwise it breaks.
    void Expire() override;

    // The entity is destroyed and, while its faction is known, the fire starts.
    void Explode();

    base::global::CRntString m_sNodeName;
    float m_fFireRadius = 500.0f;
    float m_fFireGrowTime = 0.3f;
    bool m_bCharged = false;

private:
    // The turn of the angles towards the frame's movement.
    void TurnToMovement(float fStep);
};
