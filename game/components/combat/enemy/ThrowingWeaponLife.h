// CThrowingWeaponLife: the life component of a thrown weapon entity. A hit
// that may block throws knocks the weapon back from its attacker, unless the
// weapon's own record is unbreakable; the weapon takes no other hit.
#pragma once

#include "game/components/life/LifeComponent.h"

class CThrowingWeaponLife : public CLifeComponent {
    DECLARE_TYPE(CThrowingWeaponLife, CLifeComponent)

public:
    // The speed of a knocked-back weapon.
    static constexpr float kKnockBackSpeed = 500.0f;

    CThrowingWeaponLife() = default;
    ~CThrowingWeaponLife() override = default;

    // 1 when a block-throwing hit knocked the live weapon back (it dies and flies away from
    // the attacker); 0 otherwise.
    int32_t ReceiveHit(SDamageInfo& info) override;
    // Nothing: the weapon shows no hit.
    void ApplyHit(SDamageInfo& info, bool bFlag) override;
    // Nothing: the weapon has no death of its own.
    void OnDeath(int32_t iPreviousState, SDamageInfo* pInfo) override;
};
