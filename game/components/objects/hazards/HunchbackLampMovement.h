// CHunchbackLampMovement: the hunchback's lamp. Carried at a node of its
// thrower's hand while its held-node name is set; thrown, it flies as a
// thrown weapon turning with its flight, bounces off walls and bursts into a
// floor shock wave on a floor contact or at the end of its life time (in
// water it only goes out, three seconds later). Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

class CHunchbackLampMovement : public CThrowingWeaponMovement {
    DECLARE_TYPE(CHunchbackLampMovement, CThrowingWeaponMovement)

public:
    // A contact whose normal's y is above it is a floor that bursts the lamp.
    static constexpr float kFloorNormal = 0.4f;
    // Seconds an expired lamp in water stays.
    static constexpr float kWaterStay = 3.0f;

    // The component as a lamp movement, or null (null included).
    static CHunchbackLampMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CHunchbackLampMovement*>(pComponent)
                                                              : nullptr;
    }

    // The water test on.
    CHunchbackLampMovement();
    ~CHunchbackLampMovement() override;

    // "f" the explosion radius, when present.
    void SetParams(base::file::CRntFile& params) override;
    // Held: at the node; thrown: the base's flight, turning with it.
    void Update(float fStep) override;
    // The base's; a floor bursts the lamp.
    void OnCollision(const base::math::CVector3D& vPoint, const base::math::CVector3D& vNormal,
                     bool bRaiseEvent) override;
    // In water: gone 3 s later; else gone, bursting.
    void Expire() override;

    // ---- Fields, in order

    base::global::CRntString m_sHeldNodeName;
    float m_fExplosionRadius = 500.0f;
    float m_fExplosionGrowthTime = 0.3f;

private:
    void Explode();
    // At the node of the instigator's model.
    void FollowNode();
};
