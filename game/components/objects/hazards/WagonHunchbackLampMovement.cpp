// CWagonHunchbackLampMovement: the lamp's curve, its trigger test and its burst.
#include "game/components/objects/hazards/WagonHunchbackLampMovement.h"

#include <algorithm>
#include <cmath>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Bezier.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/components/objects/weapons/ThrownProjectileLaunch.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::math::CVector3D;

// Moves the lamp by evaluating a curve at the elapsed share of its flight time, not by integrating
// a velocity. Lob supplies the curve, the limits and the damage and restarts the clock, so it
// comes before the flight. Update tests for a trigger, then for the life time, then flies; the
// curve's end goes through OnCollision and the life time's end through Expire. Both can lead to
// Explode, which ignores a frozen owner, so a second ending does not burst the lamp again.
DEFINE_TYPE(CWagonHunchbackLampMovement) {}

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kEffect = "actors/weapons/wagonhunchbacklamp/fx/lamp_explode.bcptl";

}  // namespace

CWagonHunchbackLampMovement::CWagonHunchbackLampMovement() { m_bCheckWater = true; }

CWagonHunchbackLampMovement::~CWagonHunchbackLampMovement() = default;

void CWagonHunchbackLampMovement::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    float f = 0.0f;
    // Four bytes must be left for the float and the read must report all four; otherwise the
    // default radius of 500 stays.
    if (params.GetSize() - params.GetCursor() >= 4 && params.ReadFormat("f", &f) == 4) m_fShockWaveRadius = f;
}

void CWagonHunchbackLampMovement::Lob(const SThrownWeaponLaunch& launch) {
    m_uTargetFactions = uint32_t(launch.m_iDamageMask);
    m_DamageInfo = launch.m_Damage;
    m_bBoxCollision = launch.m_bDamageWithBox;
    m_fMass = launch.m_fMass;
    m_fLifeTime = launch.m_fTimeToLive;
    m_bOrientToFlight = launch.m_bRotateToDirection;
    m_vSpin = launch.m_vSpin;
    m_bSettleRotation = launch.m_bRepositionOnEnd;
    m_bBounce = launch.m_bReboundEnabled;
    m_iMaxFloorBounces = launch.m_iReboundMaxNumber;
    m_fRestitution = launch.m_fReboundRestitution;
    // The launch velocity holds until the first flown step, which replaces it with one measured
    // along the curve.
    m_vVelocity = launch.m_vVelocity;
    m_bHitEntities = launch.m_bCollideWithEntities;
    SetInstigator(launch.m_pInstigator);
    SetTarget(launch.m_pTarget);
    m_vCurveStart = launch.m_vStart;
    m_vCurveControl = launch.m_vControlPoint;
    m_vCurveEnd = launch.m_vDestination;
    m_fFlightTime = launch.m_fFlightTime;
    // Restarting the clock puts the lamp back at the curve's start and gives it its full life
    // time.
    m_fElapsed = 0.0f;
    m_bFlying = true;
    SetEnabled(true);
}

void CWagonHunchbackLampMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float s = fStep * m_fTimeScale;
    CComponent::Update(s);
    m_fElapsed += s;

    // Once set, the flag stops further tests, so Slow is called a single time however long the
    // lamp stays inside.
    if (m_bCheckWater && !m_bInWater) {
        const float fNow = base::global::GetGameTime();
        // The pause between tests is measured in game time, not in the lamp's scaled time, so a
        // slowed lamp is tested as often as a fast one.
        if (fNow - m_fLastWaterCheck > kTriggerCheckPeriod) {
            m_fLastWaterCheck = fNow;
            const CScenario* pScenario = entity.GetScenario();
            if (pScenario != nullptr && pScenario->IsPointInsideTrigger(entity.GetPosition(), entity.GetRadius())) {
                m_bInWater = true;
                Slow();
            }
        }
    }
    // Tested before the curve: with a life time of 3 and a flight time of 5 the lamp expires at
    // about 0.6 of its path and never reaches the end.
    if (m_fLifeTime > 0.0f && m_fLifeTime < m_fElapsed) {
        Expire();
        return;
    }
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = entity.GetDirection();
    if (m_fLaunchDelay > 0.0f) m_fLaunchDelay -= s;
    if (m_fLaunchDelay > 0.0f || !m_bFlying) return;

    // A flight time of 0 ends at once.
    const float t = m_fFlightTime > 0.0f ? std::clamp(m_fElapsed / m_fFlightTime, 0.0f, 1.0f) : 1.0f;
    // Halfway, the point is a quarter of the start, half of the control point and a quarter of the
    // end. With both ends at height 0 and the control point at 400, the lamp peaks at 200.
    const CVector3D p = base::math::GetQuadraticBezierPoint(m_vCurveStart, m_vCurveControl, m_vCurveEnd, t);
    if (t >= 1.0f) {
        // The normal points straight up, above kFloorNormal, so the curve's end counts as a floor
        // even in mid-air.
        OnCollision(p, CVector3D(0.0f, 1.0f, 0.0f), true);
        return;
    }
    entity.StorePosition(p);
    // A step of 0 keeps the velocity it had.
    if (s > 0.0f) m_vVelocity = (p - m_vPreviousPosition) / s;
    CVector3D a = entity.GetDirection() + m_vSpin * s;
    CVector3D vTarget = a;
    const float fSpeed = m_vVelocity.Length();
    if (fSpeed > 0.0f) {
        const CVector3D v = m_vVelocity / fSpeed;
        // Maps the vertical part of the direction to 0 for straight up, 0.5 for level and 1 for
        // straight down.
        const float k = (1.0f - v.y) / 2.0f;
        // Moving left, the roll goes from 0 (up) over pi/2 (level) to pi (down); otherwise it runs
        // the other way, from pi to 0. The x and y targets stay at the spun angles, so the blend
        // below affects roll alone.
        vTarget.z = v.x < 0.0f ? kPi - (1.0f - k) * kPi : kPi - k * kPi;
    }
    // Brought near the present angles first, so that the blend doesn't take the long way round
    // past the wrap.
    vTarget = base::math::UnwrapAnglesNear(vTarget, a.x, a.y, a.z);
    // Covers a tenth of the gap at a step of 0.02. The cap of 1 keeps steps above 0.2 from
    // overshooting.
    a = a + (vTarget - a) * std::min(5.0f * s, 1.0f);
    entity.StoreTransform(p, base::math::WrapAngles(a));
    if (s > 0.0f) SetVelocity(m_vVelocity);
}

void CWagonHunchbackLampMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    CThrowingWeaponMovement::OnCollision(vPoint, vNormal, bRaiseEvent);
    // A wall, whose normal has a y near 0, gets just the base's handling. The burst also needs a
    // faction of the lamp's own.
    if (vNormal.y > kFloorNormal && GetOwnFaction() != nullptr) Explode();
}

void CWagonHunchbackLampMovement::Expire() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bInWater) {
        m_pOwner->DestroyIn(kTriggerStay);
        return;
    }
    Explode();
}

bool CWagonHunchbackLampMovement::Stop() { return CThrowingWeaponMovement::Stop(); }

void CWagonHunchbackLampMovement::Explode() {
    // A lamp that burst already stays gone.
    if (m_pOwner->IsFrozen()) return;
    ExplodeLamp(*this, m_fShockWaveRadius, m_fShockWaveGrowTime, kEffect);
}
