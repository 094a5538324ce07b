// CAIAttackComponent: the projectile launchers of the entity events. Each makes
// its projectile entity at a node of the owner's model, and, when the entity
// has the launcher's movement, sets that movement up through the launch record.
#include <cmath>

#include "base/global/StrId.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/objects/weapons/ThrownProjectileLaunch.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace attack_keys;

namespace {

constexpr const char* kThrowingWeapon = "CThrowingWeaponMovement";
constexpr float kStraightAngle = 0.78f;
const CRntString kDefaultNode("DC_Root");

// The projectile's movement under "MOVEMENT" when it is of the class, else null.
CComponent* MovementOf(CEntity* pProjectile, const char* szClass) {
    CComponent* pMovement = pProjectile->GetComponent<CComponent>(CRntString("MOVEMENT"));
    if (pMovement == nullptr) return nullptr;  // the class may not give the entity this component
    if (CRntString(szClass) == kThrowingWeapon) return CThrowingWeaponMovement::From(pMovement);
    return pProjectile->GetComponentOfClass(CRntString("MOVEMENT"), szClass);
}

// Every launcher's class is a thrown-weapon movement.
void Launch(CComponent* pMovement, const char* /*szClass*/, const SProjectileLaunch& launch) {
    if (CThrowingWeaponMovement* pThrown = CThrowingWeaponMovement::From(pMovement))
        LaunchThrownProjectile(*pThrown, launch);
}

// The movement's vertical acceleration (0 for a movement that is no thrown weapon's).
float GravityOf(CComponent* pMovement) {
    const CThrowingWeaponMovement* pThrown = CThrowingWeaponMovement::From(pMovement);
    return pThrown != nullptr ? pThrown->m_vGravity.y : 0.0f;
}

float RandomBetween(CProps& props, const char* szMin, const char* szMax) {
    return base::math::RandomRange(ReadFloat(props, CRntString(szMin), 0.0f),
                                   ReadFloat(props, CRntString(szMax), 0.0f));
}

// The launch record every launcher starts from: owner, instigator and target, the owner's hit.
SProjectileLaunch LaunchFor(CEntity* pOwner, CEntity* pTarget) {
    SProjectileLaunch launch;
    launch.m_pOwner = pOwner;
    launch.m_pInstigator = pOwner;
    launch.m_pTarget = pTarget;
    launch.m_Damage.m_pAttacker = pOwner;
    return launch;
}

}  // namespace

CRntString CAIAttackComponent::LaunchNode(CProps& props) {
    CRntString sNode = ReadText(props, CRntString("Bone"));
    if (sNode.IsEmpty()) sNode = ReadText(props, CRntString("Node"));
    if (sNode.IsEmpty()) sNode = kDefaultNode;
    return sNode;
}

CVector3D CAIAttackComponent::LaunchPoint(CProps& props) const {
    const CRntString sNode = LaunchNode(props);
    CVector3D vPoint = m_pOwner->GetPosition();
    if (const CModelUpdaterComponent* pModel = GetModelUpdater())
        pModel->GetNodePosition(vPoint, base::global::CStrId(sNode.CStr()));
    return vPoint;
}

CEntity* CAIAttackComponent::MakeProjectile(const char* szClass, const char* szName, bool bPooled, bool bAddToScenario,
                                            const CVector3D& vAt) {
    CEntity* pProjectile = CCharClassManager::GetInstance()->CreateEntity(CRntString(szClass), CRntString(szName), true,
                                                                          true, bPooled, false);
    if (pProjectile == nullptr) return nullptr;  // the class is not loaded
    CScenario* pScenario = world::GetScenario();
    if (bAddToScenario && pScenario != nullptr) pScenario->AddEntity(pProjectile);
    pProjectile->SetPosition(false, vAt);
    return pProjectile;
}

void CAIAttackComponent::LaunchAbyssal(CProps& props, bool bDagger) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    const CVector3D vAt = LaunchPoint(props);
    CEntity* pProjectile =
        MakeProjectile(bDagger ? "abyssaldagger" : "abyssalacid", bDagger ? "dagger" : "acid", false, false, vAt);
    if (pProjectile == nullptr) return;  // its class may be missing from the data
    // Held: a later take does nothing while it flies, a discard destroys it.
    m_HeldWeapon.Assign(pProjectile->GetWeakRefTarget());
    CComponent* pMovement = MovementOf(pProjectile, kThrowingWeapon);
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
    const float fAngle = bDagger ? base::math::RandomRange(0.78f, 0.85f) : kStraightAngle;
    CVector3D vVelocity = ComputeBallisticVelocity(vAt, pTarget->GetPosition(), fAngle, GravityOf(pMovement), false);
    if (bDagger) {
        vVelocity.x *= base::math::RandomRange(0.5f, 0.75f);
        vVelocity.y *= RandomBetween(props, "MinSpeedMultY", "MaxSpeedMultY");
        launch.m_fReboundRestitution = 1.0f;
    }
    launch.m_vVelocity = vVelocity;
    launch.m_fTimeToLive = 5.0f;
    launch.m_bRotateToDirection = true;
    launch.m_Damage.m_fDamage = ReadFloat(props, kDamage, 0.0f);
    launch.m_Damage.m_iStrength = 1;
    launch.m_Damage.m_iBlockedStrength = 1;
    launch.m_Damage.m_bGuardbreaker = true;
    launch.m_Damage.m_bDodgeableOnAir = true;
    launch.m_Damage.m_bDodgeableOnFloor = true;
    Launch(pMovement, kThrowingWeapon, launch);
}

void CAIAttackComponent::LaunchFurryScaven(CProps& props) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr || CTeamManager::GetInstance()->GetMembers().GetCount() >= kMaxFurryTeam) return;
    CEntity* pProjectile = MakeProjectile("furryscaven", "furry", false, false, LaunchPoint(props));
    if (pProjectile == nullptr) return;  // its class may be missing from the data
    CComponent* pMovement = MovementOf(pProjectile, "CFurryScavenMovement");
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
    float fFacing = m_pOwner->GetDirection().y > 0.0f ? 1.0f : -1.0f;
    if (ReadBool(props, CRntString("Throw Inverted To Entity Angle"), false)) fFacing = -fFacing;
    launch.m_vVelocity =
        CVector3D(RandomBetween(props, "MinSpeedX", "MaxSpeedX") * fFacing,
                  RandomBetween(props, "MinSpeedY", "MaxSpeedY"), RandomBetween(props, "MinSpeedZ", "MaxSpeedZ"));
    launch.m_vSpin = CVector3D(10.0f, 0.0f, 0.0f);
    launch.m_fTimeToLive = 5.0f;
    launch.m_fReboundRestitution = 1.75f;
    launch.m_bReboundEnabled = true;
    launch.m_iReboundMaxNumber = 2;
    launch.m_iDamageMask = 0;
    launch.m_Damage.m_fDamage = 0.0f;
    launch.m_Damage.m_iStrength = 0;
    launch.m_Damage.m_iBlockedStrength = 1;
    launch.m_Damage.m_bUnbreakable = true;
    launch.m_Damage.m_bGuardbreaker = true;
    launch.m_Damage.m_bDodgeableOnAir = true;
    launch.m_Damage.m_bDodgeableOnFloor = true;
    Launch(pMovement, "CFurryScavenMovement", launch);
}

void CAIAttackComponent::LaunchSlime(CProps& props) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    if (CGameManager::Get().CountInstancesOfCharClass(CRntString("slime")) > 0) {
        if (CAnimationComponent* pAnimation = GetAnimation())
            pAnimation->SetAction(CRntString("attackbite"), true, false, true);
        return;
    }
    const CVector3D vAt = LaunchPoint(props);
    CEntity* pProjectile = MakeProjectile("slime", "slime", false, true, vAt);
    if (pProjectile == nullptr) return;  // its class may be missing from the data
    CComponent* pMovement = MovementOf(pProjectile, "CSlimeMovement");
    if (pMovement != nullptr) {
        const float fAngle = ReadFloat(props, CRntString("Angle"), kStraightAngle);
        // Held only while its aim is computed.
        m_HeldWeapon.Assign(pProjectile->GetWeakRefTarget());
        SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
        launch.m_vVelocity = ComputeBallisticVelocity(vAt, pTarget->GetPosition(), fAngle, GravityOf(pMovement), false);
        pProjectile->SetDirection(CVector3D(fAngle, fAngle, fAngle));
        launch.m_fMass = 0.5f;
        launch.m_fReboundRestitution = 0.15f;
        launch.m_bReboundEnabled = true;
        launch.m_iReboundMaxNumber = 1;
        launch.m_bSetDamage = false;
        Launch(pMovement, "CSlimeMovement", launch);
    }
    m_HeldWeapon.Reset();
}

void CAIAttackComponent::LaunchGargoyleFireball(CProps& /*props*/) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    CVector3D vAt = m_pOwner->GetPosition();
    if (const CModelUpdaterComponent* pModel = GetModelUpdater())
        pModel->GetNodePosition(vAt, base::global::CStrId("Bip_Gargoyle_Fire"));
    CEntity* pProjectile = MakeProjectile("gargoylefireball", "gargoylefireball", true, true, vAt);
    if (pProjectile == nullptr) return;  // its class may be missing from the data
    CComponent* pMovement = MovementOf(pProjectile, kThrowingWeapon);
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    pProjectile->SetComponentsVisible(true);
    constexpr float kSpeed = 2500.0f;
    const float fDistance = (pTarget->GetPosition() - m_pOwner->GetPosition()).Length();
    const CVector3D vAim = pTarget->GetPosition() + pTarget->GetMovementVelocity() * (fDistance / kSpeed);
    SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
    launch.m_vVelocity = (vAim - vAt).GetNormalized() * kSpeed;
    launch.m_vDirection = CVector3D(-0.3f, -0.3f, -0.3f);
    launch.m_fMass = 0.1f;
    launch.m_fTimeToLive = 2.0f;
    launch.m_vSpin = CVector3D(0.0f, 0.0f, 100.0f);
    // A record of its own: no attacker.
    launch.m_Damage = CLifeComponent::SDamageInfo();
    launch.m_Damage.m_fDamage = 25.0f;
    launch.m_Damage.m_iStrength = 2;
    Launch(pMovement, kThrowingWeapon, launch);
}

void CAIAttackComponent::LaunchHarpyArrow(CProps& /*props*/) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    CEntity* pArrow = m_HeldWeapon.Get();
    if (pTarget == nullptr || pArrow == nullptr) return;  // no target, or its class missing from the data
    m_HeldWeapon.Reset();
    // Out of the hand into the room, where its update flies it, from where the hand held it.
    TakeOffBone(*pArrow);
    JoinOwnersScenario(*pArrow);
    m_LastThrown.Assign(pArrow->GetWeakRefTarget());
    CComponent* pMovement = MovementOf(pArrow, "CHarpyArrowMovement");
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    const CVector3D vFrom = pArrow->GetPosition();
    const CVector3D vAim =
        pTarget->GetPosition() + CVector3D(0.0f, 50.0f + 150.0f * base::math::RandomRange(0.0f, 1.0f), 0.0f);
    SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
    launch.m_vVelocity = (vAim - vFrom).GetNormalized() * 1500.0f;
    launch.m_fSize = 40.0f;
    launch.m_vDirection = m_pOwner->GetDirection();
    launch.m_fTimeToLive = 3.0f;
    launch.m_vAcceleration = CVector3D(0.0f, -900.0f, 0.0f);
    launch.m_bRotateToDirection = true;
    // The movement's own record with these two put in.
    launch.m_bSetDamage = false;
    launch.m_Damage.m_fDamage = 15.0f;
    launch.m_Damage.m_iStrength = 0;
    Launch(pMovement, "CHarpyArrowMovement", launch);
}

void CAIAttackComponent::LaunchVampireBlood(CProps& props) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    const CVector3D vAt = LaunchPoint(props);
    CEntity* pProjectile = MakeProjectile("highvampireblood", "blood", false, false, vAt);
    if (pProjectile == nullptr) return;  // its class may be missing from the data
    CComponent* pMovement = MovementOf(pProjectile, kThrowingWeapon);
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    CVector3D vGoal = pTarget->GetPosition();
    if (!(m_vRememberedPosition == CVector3D())) {
        vGoal = m_vRememberedPosition;
        m_vRememberedPosition = CVector3D();
    }
    CVector3D d = CVector3D(vGoal.x - vAt.x, vGoal.y - vAt.y, 0.0f).GetNormalized();
    const float fFacing = m_pOwner->GetDirection().y > 0.0f ? 1.0f : -1.0f;
    const CMovementComponent* pOwnMovement = GetMovement();
    const bool bFlying = pOwnMovement != nullptr && pOwnMovement->IsAirborne();
    if (d.x * fFacing < 0.0f && (!bFlying || d.y > 0.0f)) d = CVector3D(fFacing, 0.0f, 0.0f);
    SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
    launch.m_vVelocity = d * ReadFloat(props, CRntString("Speed"), 0.0f);
    launch.m_fTimeToLive = 2.0f;
    launch.m_bRotateToDirection = true;
    launch.m_Damage.m_fDamage = ReadFloat(props, kDamage, 0.0f);
    launch.m_Damage.m_iStrength = 2;
    launch.m_Damage.m_bUnbreakable = true;
    Launch(pMovement, kThrowingWeapon, launch);
}

void CAIAttackComponent::LaunchReaverLarva(CProps& props) {
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    const CVector3D vAt = LaunchPoint(props);
    CEntity* pProjectile = MakeProjectile("reaverlarve", "larve", false, false, vAt);
    if (pProjectile == nullptr) return;  // its class may be missing from the data
    // It flies at once: out of a room it would meet no floor to land and burst on.
    JoinOwnersScenario(*pProjectile);
    m_HeldWeapon.Assign(pProjectile->GetWeakRefTarget());
    CComponent* pMovement = MovementOf(pProjectile, "CReaverLarveMovement");
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    SProjectileLaunch launch = LaunchFor(m_pOwner, pTarget);
    CVector3D v = ComputeBallisticVelocity(vAt, pTarget->GetPosition(), kStraightAngle, GravityOf(pMovement), true);
    v.x *= RandomBetween(props, "MinSpeedMultX", "MaxSpeedMultX");
    v.y *= RandomBetween(props, "MinSpeedMultY", "MaxSpeedMultY");
    v.z *= RandomBetween(props, "MinSpeedMultZ", "MaxSpeedMultZ");
    launch.m_vVelocity = v;
    launch.m_vSpin = CVector3D(0.0f, 0.0f, 100.0f);
    launch.m_bRepositionOnEnd = true;
    launch.m_fTimeToLive = 5.0f;
    launch.m_bCollideWithEntities = false;
    launch.m_bReboundEnabled = true;
    launch.m_iReboundMaxNumber = 3;
    launch.m_fTimeFactor = ReadFloat(props, CRntString("Time Factor"), 1.0f);
    launch.m_Damage.m_fDamage = 10.0f;
    launch.m_Damage.m_iStrength = 2;
    launch.m_Damage.m_iBlockedStrength = 1;
    launch.m_Damage.m_bGuardbreaker = true;
    launch.m_Damage.m_bDodgeableOnAir = true;
    launch.m_Damage.m_bDodgeableOnFloor = true;
    Launch(pMovement, "CReaverLarveMovement", launch);
}

void CAIAttackComponent::LaunchHarpyWave(CProps& props) {
    CEntity* pWave = MakeProjectile("soundwave", "harpywave", true, false, LaunchPoint(props));
    if (pWave == nullptr) return;  // the pool had none left
    // The wave's model rides on the owner's launch node.
    CModelUpdaterComponent* pOwnModel = GetModelUpdater();
    if (CModelUpdaterComponent* pWaveModel = CModelUpdaterComponent::Of(pWave);
        pWaveModel != nullptr && pOwnModel != nullptr)
        pWaveModel->LinkModelTo(pOwnModel, base::global::CStrId(LaunchNode(props).CStr()), CVector3D(), true,
                                CVector3D());
    pWave->DestroyIn(0.8f);
}
