// CThrowerTrapProjectile: the thrower trap's weapon of kind 0. Each activation
// is one shot: an entity of the projectile class is made in front of the trap,
// named "Projectile_<trap>_<n>" (n = 1, 3, 5, ...), given the trap's faction and
// a thrown-weapon flight with the weapon's damage, and the weapon deactivates
// at once. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/objects/traps/ThrowerTrapWeapon.h"

class CEntity;

class CThrowerTrapProjectile : public CThrowerTrapWeapon {
    DECLARE_TYPE(CThrowerTrapProjectile, CThrowerTrapWeapon)

public:
    // The spawn point lies this far in front of the trap.
    static constexpr float kSpawnDistance = 50.0f;
    // Spin of every shot.
    static constexpr float kSpin = 100.0f;

    CThrowerTrapProjectile();
    // The weapon as a projectile, or null (null included).
    static CThrowerTrapProjectile* From(CThrowerTrapWeapon* pWeapon) {
        return CTypedObject::IsA(pWeapon, GetStaticType()) ? static_cast<CThrowerTrapProjectile*>(pWeapon) : nullptr;
    }

    // The damage parameters, then "sfff" class, speed, time to live, mass; then, each while data
    // remains, "b" apply gravity, "f" gravity's y, "b" the record's ignore-reaction flag.
    void SetParams(base::file::CRntFile& params) override;
    // One shot, then Deactivate.
    void Activate() override;
    // The damage record's ignore-reaction flag.
    void SetIgnoreReaction(bool bIgnore) override;
    // Nothing: a projectile weapon never stays active.
    void Update(float fStep) override;

    // The name the next shot takes.
    base::global::CRntString NextProjectileName() const;

    base::global::CRntString m_sProjectileClass;
    float m_fInitialSpeed = 0.0f;
    float m_fTimeToLive = 0.0f;
    float m_fMass = 0.0f;
    bool m_bApplyGravity = false;
    base::math::CVector3D m_vGravity{0.0f, -2000.0f, 0.0f};
    int32_t m_iSpawnCounter = 0;

private:
    // Places the new shot, hands it the trap's faction and sets its flight; a shot without a
    // thrown-weapon movement is destroyed.
    void Launch(CEntity& shot, const base::math::CVector3D& vSpawn, const base::math::CVector3D& vVelocity);
};
