// CSuccubusRay: the succubus's double floor ray. At its start both rays drop
// from her hands onto the floor at the player's depth; then ray A sweeps left
// and ray B right at its speed, each with its effect. A player within either
// ray's box (A tested first) is hurt, at most once a second of game time; once
// both rays are past 1800 either way the succubus's attack hears the ray end.
// Main thread only.
#pragma once

#include "base/global/StrId.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Component.h"

namespace engine::items::effect {
class IEffect;
}

class CSuccubusRay : public CComponent {
    DECLARE_TYPE(CSuccubusRay, CComponent)

public:
    // How far down the hands are dropped onto the floor, and the rays' start beside them.
    static constexpr float kFloorSearch = 5000.0f;
    static constexpr float kHandOffset = 50.0f;
    // Past it on both sides the ray attack is over.
    static constexpr float kPlayLimit = 1800.0f;
    // Game seconds between two hurts.
    static constexpr float kDamagePeriod = 1.0f;

    // The component as a ray, or null (null included).
    static CSuccubusRay* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CSuccubusRay*>(pComponent) : nullptr;
    }

    // The damage record: 10, Strength 2, blocked Strength 2, unbreakable, zero-amount.
    CSuccubusRay();
    ~CSuccubusRay() override;

    // The two effects reset hidden, the succubus found, the clocks at 0.
    void BeginPlay() override;
    // The rays' sweep and the hurt.
    void Update(float fStep) override;
    // "SetDamageParams"; others go to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    CEntity* GetSuccubus() const { return m_Succubus.Get(); }

    // ---- Fields, in order

    base::math::CVector3D m_vRayA;
    base::math::CVector3D m_vRayB;
    base::global::CWeakPtr<CEntity> m_Succubus;
    float m_fSpeed = 800.0f;
    CLifeComponent::SDamageInfo m_DamageInfo;
    float m_fElapsed = 0.0f;
    base::math::CVector3D m_vHitBox;
    engine::items::effect::IEffect* m_pEffectA = nullptr;  // the FX component's
    engine::items::effect::IEffect* m_pEffectB = nullptr;  // the FX component's
    float m_fLastDamageTime = 0.0f;

private:
    // The hand's node dropped onto the floor.
    base::math::CVector3D HandOnFloor(CEntity& succubus, const base::global::CStrId& node) const;
    bool IsInRay(const CEntity& player, const base::math::CVector3D& vRay) const;
    void Hurt(CEntity& player);
};
