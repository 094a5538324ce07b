// CThrowerTrapWeapon: the weapon a thrower trap fires, a plain reflected object
// owned by its trap and made by the trap's "SetWeapon" message: kind 0 a
// projectile (CThrowerTrapProjectile), kind 1 a stream (CThrowerTrapStream).
// It carries the damage record handed to what it hits and the hang-ignore
// time of a stream hit; the kinds give the update and override the rest.
//
// The trap pointer is the owner, which outlives the weapon. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/types/TypeRegistration.h"

namespace base::file {
class CRntFile;
}

class CThrowerTrapComponent;

class CThrowerTrapWeapon : public CTypedObject {
    DECLARE_TYPE(CThrowerTrapWeapon, CTypedObject)

public:
    enum EKind : int32_t { E_KIND_PROJECTILE = 0, E_KIND_STREAM = 1 };

    ~CThrowerTrapWeapon() override = default;

    // A new weapon of the kind with its defaults, owned by the caller (tag E_ALLOC_LOGIC);
    // null for any other kind.
    static CThrowerTrapWeapon* CreateOfKind(int32_t iKind, CThrowerTrapComponent& trap);

    // ---- Weapon operations, in order

    // Reads the damage parameters "fib" (amount, strength, unbreakable) into a fresh record.
    virtual void SetParams(base::file::CRntFile& params);
    // The hacked parameters; nothing here.
    virtual void SetHackedParams(base::file::CRntFile& params);
    // Prepares for play; nothing here.
    virtual void PreBeginPlay();
    // Stores a model node of the trap for a role; nothing here.
    virtual void SetModelNodeAtTrapLocation(const base::global::CRntString& sNode,
                                            const base::global::CRntString& sRole);
    // Starts firing: sets active.
    virtual void Activate();
    // Stops firing: clears active, then the trap's deactivation effects.
    virtual void Deactivate();
    // The stream's always-activated switch; nothing here.
    virtual void SetAlwaysActivated(bool bAlways);
    // The damage record's reaction flags; nothing here.
    virtual void SetIgnoreReaction(bool bIgnore);
    // One step of an active weapon with the trap's scaled time.
    virtual void Update(float fStep) = 0;
    // Debug drawing; nothing.
    virtual void DebugDraw();

    int32_t GetKind() const { return m_iKind; }
    bool IsActive() const { return m_bActive; }
    // The owning trap (a weapon is made by CreateOfKind only).
    CThrowerTrapComponent& GetTrap() const {
        PROJECT_ASSERT(m_pTrap != nullptr);
        return *m_pTrap;
    }

    CLifeComponent::SDamageInfo m_DamageInfo;
    float m_fHangIgnoreTime = -1.0f;

protected:
    explicit CThrowerTrapWeapon(int32_t iKind) : m_iKind(iKind) {}

    int32_t m_iKind = E_KIND_PROJECTILE;
    bool m_bActive = false;
    CThrowerTrapComponent* m_pTrap = nullptr;
};
