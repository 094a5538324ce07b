// SWorldObjectSeams: what the game asks of the world objects' movers (the reaver's
// head, the boss sequence's shot, the wagon lamp, the enemy projectiles), which are not
// built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/life/LifeComponent.h"

class CComponent;
class CEntity;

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

struct SWorldObjectSeams {
    // Reaver head movement ("MOVEMENT", CReaverHeadMovement): follows the bone of the named
    // entity's model from now on. Empty: nothing (the head stays where it was made).
    void (*FollowEntityBone)(CComponent* pHeadMovement, const base::global::CRntString& sEntityName,
                             const base::global::CRntString& sBone) = nullptr;
    // Boss shot movement ("MOVEMENT", CMorvaneTurdMovement): its move direction, owner
    // entity, spin and speed at launch. Empty: nothing (the shot keeps its defaults).
    void (*LaunchTurd)(CComponent* pTurdMovement, const base::math::CVector3D& vMoveDirection, CEntity* pOwner,
                       float fSpin, float fSpeed) = nullptr;
    // The movement is the wagon hunchback's lamp's (CWagonHunchbackLampMovement). Empty: false.
    bool (*IsWagonLampMovement)(const CComponent* pMovement) = nullptr;
    // Lamp movement: a thrower's lob along the launch's three-point path, enabled. Empty: nothing.
    void (*LobWeapon)(CComponent* pMovement, const SThrownWeaponLaunch& launch) = nullptr;
    // A projectile movement (any of the launchers' classes but the thrown-weapon movement, which
    // the launchers set up directly): set up and launched with the launch record. Empty:
    // nothing (no such movement: the projectile stays where it was made).
    void (*LaunchProjectile)(CComponent* pMovement, const char* szMovementClass,
                             const SProjectileLaunch& launch) = nullptr;
    // Succubus shield movement ("MOVEMENT", CSuccubusShieldMovement): the name of the entity the
    // shield belongs to. Empty: nothing.
    void (*SetShieldOwnerName)(CComponent* pShieldMovement, const base::global::CRntString& sOwner) = nullptr;
};

// Every entry starts empty.
extern SWorldObjectSeams g_WorldObjectSeams;
