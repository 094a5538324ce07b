// The enemy attacks' launch records, and the projectile record applied to a
// thrown-weapon movement.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"

class CEntity;
class CThrowingWeaponMovement;

// A thrower's lob of the wagon lamp.
struct SThrownWeaponLaunch {
    int32_t m_iDamageMask = 7;
    CLifeComponent::SDamageInfo m_Damage;
    bool m_bDamageWithBox = false;
    float m_fMass = 50.0f;
    float m_fTimeToLive = 0.0f;
    bool m_bRotateToDirection = false;
    base::math::CVector3D m_vSpin;
    bool m_bRepositionOnEnd = true;
    bool m_bReboundEnabled = true;
    int32_t m_iReboundMaxNumber = 5;
    float m_fReboundRestitution = 0.5f;
    base::math::CVector3D m_vVelocity;
    bool m_bCollideWithEntities = true;
    CEntity* m_pInstigator = nullptr;
    CEntity* m_pTarget = nullptr;
    base::math::CVector3D m_vDestination;
    base::math::CVector3D m_vStart;
    // A lob's path: the middle control point and the flight time (0 for a throw).
    base::math::CVector3D m_vControlPoint;
    float m_fFlightTime = 0.0f;
};

// An enemy attack's launch of a projectile movement (the acid, the dagger, the furry scaven,
// the slime, the fireball, the harpy's arrow, the blood, the larva, the succubus's snake and
// dropping). The fields a launcher does not name keep these values.
struct SProjectileLaunch {
    CEntity* m_pOwner = nullptr;
    CEntity* m_pInstigator = nullptr;
    CEntity* m_pTarget = nullptr;
    int32_t m_iDamageMask = 1;
    // The movement keeps its own record unless this is set.
    bool m_bSetDamage = true;
    CLifeComponent::SDamageInfo m_Damage;
    base::math::CVector3D m_vVelocity;
    base::math::CVector3D m_vDirection;
    base::math::CVector3D m_vAcceleration;
    base::math::CVector3D m_vSpin;
    float m_fMass = 50.0f;
    float m_fTimeToLive = 0.0f;
    float m_fTimeFactor = 1.0f;
    bool m_bRotateToDirection = false;
    bool m_bRepositionOnEnd = false;
    bool m_bReboundEnabled = false;
    int32_t m_iReboundMaxNumber = 0;
    float m_fReboundRestitution = 0.5f;
    bool m_bCollideWithEntities = true;
    // The arrow's radius and dimensions (0: as they are).
    float m_fSize = 0.0f;
};

// Sets the movement up from the record (owner, instigator, target without approach, factions,
// damage when asked, flight members, velocity, direction) and enables it.
void LaunchThrownProjectile(CThrowingWeaponMovement& movement, const SProjectileLaunch& launch);
