// CSuccubusSnakeProjectile: the snake's flight and its only target.
#include "game/components/objects/hazards/SuccubusSnakeProjectile.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::math::CVector3D;

// Flies the snake in a shortened version of the thrown weapon's step. Update advances scaled time,
// ends the snake at its life time, waits out the launch delay, then sweeps the coming path before
// moving along it. SweepStep also sets the flight direction from which Update later takes the
// angles, so it has to run first. A hit on the target and a scenario collision both finish in
// Explode, which destroys the owner, and for that reason Update leaves as soon as the sweep
// reports a contact.
DEFINE_TYPE(CSuccubusSnakeProjectile) {}

namespace {

// Pitch and yaw in radians, with no roll. A direction of (1, 0, 0) gives yaw pi/2 and pitch 0; (0,
// -1, 0), straight down, gives pitch pi/2.
CVector3D AnglesAlong(const CVector3D& d) {
    return CVector3D(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)), std::atan2(d.x, d.z), 0.0f);
}

}  // namespace

CSuccubusSnakeProjectile::CSuccubusSnakeProjectile() { SetOwnDefaults(); }

CSuccubusSnakeProjectile::~CSuccubusSnakeProjectile() = default;

void CSuccubusSnakeProjectile::SetOwnDefaults() {
    // A life time of 0 means no limit, as Update expires the snake just for values above 0.
    m_fLifeTime = 0.0f;
    m_iMaxFloorBounces = 0;
    m_bCheckWater = m_bInWater = false;
    m_bContinuousHits = true;
}

void CSuccubusSnakeProjectile::Reset() {
    CThrowingWeaponMovement::Reset();
    // Runs after the base's reset so that the snake's values have the last word.
    SetOwnDefaults();
}

void CSuccubusSnakeProjectile::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float fScaled = m_fTimeScale * fStep;
    // Calls the component's update directly, stepping over that of the thrown weapon, whose flight
    // this method replaces.
    CComponent::Update(fScaled);
    m_fElapsed += fScaled;
    if (m_fLifeTime > 0.0f && m_fLifeTime < m_fElapsed) {
        Expire();
        return;
    }
    // Stored ahead of the delay test, so the previous transform is current for a waiting snake
    // too.
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = entity.GetDirection();
    if (m_fLaunchDelay > 0.0f) m_fLaunchDelay -= fScaled;
    if (!m_bFlying || m_fLaunchDelay > 0.0f) return;
    IntegrateVelocity(fScaled);
    CVector3D vPoint, vNormal;
    if (SweepStep(fScaled, vPoint, vNormal)) {
        m_lForces.Clear();
        return;
    }
    CVector3D vNew = entity.GetPosition() + m_vVelocity * fScaled;
    FollowDepth(vNew, fScaled);
    entity.StorePosition(vNew);
    m_lForces.Clear();
    // A zero direction has no angles, so the entity then keeps those it had.
    if (m_vFlightDirection.Length() > 0.0f) entity.StoreTransform(vNew, AnglesAlong(m_vFlightDirection));
    // The velocity comes from the distance really covered, depth correction included; a step of 0
    // would divide by zero.
    if (fScaled > 0.0f) SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fScaled);
}

void CSuccubusSnakeProjectile::FollowDepth(CVector3D& vPosition, float fStep) {
    CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    if (m_bApproach) {
        const float fSpanX = std::fabs(m_vApproachEnd.x - m_vApproachStart.x);
        if (fSpanX > 0.0f) {
            // The depth still allowed shrinks in line with the x distance left. From (x 0, z 0) to
            // (x 1000, z 200), at x = 250 it is 750 / 1000 * 200 = 150, so a snake still at z = 0
            // is put at 200 - 150 = 50.
            const float a =
                std::fabs(m_vApproachEnd.x - vPosition.x) / fSpanX * std::fabs(m_vApproachEnd.z - m_vApproachStart.z);
            if (std::fabs(m_vApproachEnd.z - vPosition.z) > a) {
                vPosition.z = m_vApproachEnd.z - a;
                return;
            }
        }
        // Once the snake is within that line, or when the span in x is 0, the approach ends for
        // good and homing starts in this same step.
        m_bApproach = false;
    }
    const float fGap = pTarget->GetPosition().z - vPosition.z;
    // Gaps up to a quarter of the snake's depth are left alone. A larger one closes in proportion:
    // a gap of 100 at a step of 0.02 moves it 2 units, and less as it nears.
    if (std::fabs(fGap) > 0.25f * m_pOwner->GetDimensions().z) vPosition.z += fGap * fStep;
}

bool CSuccubusSnakeProjectile::SweepStep(float fStep, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vStart = m_pOwner->GetPosition();
    const CVector3D vEnd = vStart + m_vVelocity * fStep;
    SetFlightDirection(vStart, vEnd);
    CEntity* pPlayer = world::GetPlayer();
    CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
    // A touched player ends the sweep with true even if OnEntityImpact ignores him for not being
    // the target; the scenario is then not tested in that step.
    if (pLife != nullptr && !pLife->IsDead() && TouchesAlong(vStart, vEnd, *pPlayer)) {
        OnEntityImpact(pLife, vOutPoint, vOutNormal);
        return true;
    }
    return m_bHitScenario && SweepScenario(vStart, vEnd, vOutPoint, vOutNormal);
}

void CSuccubusSnakeProjectile::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    (void)vOutPoint;
    (void)vOutNormal;
    CEntity* pTarget = GetTarget();
    if (pLife == nullptr || pTarget == nullptr || pLife->GetOwner() != pTarget) return;
    pLife->ReceiveHit(m_DamageInfo);
    Explode();
}

void CSuccubusSnakeProjectile::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    (void)vPoint;
    (void)vNormal;
    (void)bRaiseEvent;
    Explode();
}

void CSuccubusSnakeProjectile::Explode() {
    // The effect is started first, while the entity it is played on still stands.
    PlayEffectOnAfter(*m_pOwner, "explode");
    m_pOwner->Destroy();
}
