// The enemy attacks' launch record applied to a thrown-weapon movement.
#include "game/components/objects/weapons/ThrownProjectileLaunch.h"

#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

// Only members the record carries are written: gravity, the speed cap and the list of entities
// already hit are not touched here, so a launcher that needs other values sets them on the
// movement itself.
void LaunchThrownProjectile(CThrowingWeaponMovement& movement, const SProjectileLaunch& launch) {
    movement.SetOwner(launch.m_pOwner);
    movement.SetInstigator(launch.m_pInstigator);
    movement.SetTarget(launch.m_pTarget);
    // A mask of faction bits: the record's default 1 selects Players alone, while 5 would select
    // Players and Enemies.
    movement.m_uTargetFactions = uint32_t(launch.m_iDamageMask);
    if (launch.m_bSetDamage) movement.m_DamageInfo = launch.m_Damage;
    movement.m_vVelocity = launch.m_vVelocity;
    movement.SetMoveDirection(launch.m_vDirection);
    movement.m_vAcceleration = launch.m_vAcceleration;
    // Forces add to the step's acceleration, so any left on the movement would bend this flight.
    movement.m_lForces.Clear();
    movement.m_vSpin = launch.m_vSpin;
    movement.m_fMass = launch.m_fMass;
    movement.m_fLifeTime = launch.m_fTimeToLive;
    movement.m_fTimeScale = launch.m_fTimeFactor;
    movement.m_bOrientToFlight = launch.m_bRotateToDirection;
    movement.m_bSettleRotation = launch.m_bRepositionOnEnd;
    movement.m_bBounce = launch.m_bReboundEnabled;
    movement.m_iMaxFloorBounces = launch.m_iReboundMaxNumber;
    movement.m_fRestitution = launch.m_fReboundRestitution;
    movement.m_bHitEntities = launch.m_bCollideWithEntities;
    movement.SetEnabled(true);
}
