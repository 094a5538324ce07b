// CThrowingWeaponMovement: the flight step, the sweep, impacts, contacts, the
// water slow-down and the throw's set-up.
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

#include <strings.h>

#include <cmath>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Box.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

// Moves a thrown weapon one step at a time: Update scales the step and checks water and age, then
// FlightStep integrates the forces, sweeps ahead and either stores the new position or bounces.
// SweepStep looks for an entity first and the scenario second, and reports through OnEntityImpact
// or OnScenarioHit, which pass a new contact on to OnCollision. The flags changed there, such as
// m_bHitEntities, steer the following steps. BindSiblings has to run before launches and hits,
// since faction and script are read from the references it fills.
DEFINE_TYPE(CThrowingWeaponMovement) {}

namespace {

// Offset of the flight yaw from the direction's heading.
constexpr float kYawOffset = 1.57f;

// A draw from the project's source in [0, 1].
float Unit() { return float(base::math::Rand()) / float(base::math::kRandMax); }

// The message stream still holds n bytes.
bool Holds(CRntFile& file, uint32_t n) { return file.GetSize() - file.GetCursor() >= n; }

}  // namespace

CThrowingWeaponMovement* CThrowingWeaponMovement::Of(CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_MOVEMENT)) : nullptr;
}

CThrowingWeaponMovement::CThrowingWeaponMovement() {
    m_vGravity = CVector3D(0.0f, -1500.0f, 0.0f);
    m_vAcceleration = CVector3D(0.0f, -1500.0f, 0.0f);
    ApplyFlightDefaults();
}

CThrowingWeaponMovement::~CThrowingWeaponMovement() = default;

// Shared by the constructor and Reset, so a reset puts these values back over whatever a throw had
// set. The rest angle about x is drawn anew each time, a draw of 0.5 giving 1.57, so that weapons
// do not all settle alike.
void CThrowingWeaponMovement::ApplyFlightDefaults() {
    m_vGravity = CVector3D(0.0f, -1500.0f, 0.0f);
    m_bSettleRotation = true;
    m_bSettleX = m_bSettleY = m_bSettleZ = true;
    m_fTimeScale = 1.0f;
    m_fMass = 50.0f;
    m_bOrientToFlight = false;
    m_bSpinBySpeed = false;
    m_vRestAngles = CVector3D(Unit() * 3.14f, 0.0f, -1.57f);
    m_vSpin = CVector3D();
    m_bBounce = true;
    m_iMaxFloorBounces = 5;
    m_fRestitution = 0.5f;
    m_fLifeTime = 0.0f;
}

bool CThrowingWeaponMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const auto bind = [this](base::global::CWeakPtr<CTypedObject>& ref, ECachedComponent eWhich) {
        CComponent* pSibling = m_pOwner->GetCachedComponent(eWhich);
        // Weak references make the getters below return null once a sibling is gone, which their
        // callers test for.
        ref.Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    };
    bind(m_OwnFaction, E_CACHED_FACTION);
    bind(m_OwnLife, E_CACHED_LIFE);
    bind(m_OwnScript, E_CACHED_SCRIPT);
    return CMovementComponent::BindSiblings();
}

CComponent* CThrowingWeaponMovement::GetOwnFaction() const { return static_cast<CComponent*>(m_OwnFaction.Get()); }
CComponent* CThrowingWeaponMovement::GetOwnLife() const { return static_cast<CComponent*>(m_OwnLife.Get()); }
CComponent* CThrowingWeaponMovement::GetOwnScript() const { return static_cast<CComponent*>(m_OwnScript.Get()); }

void CThrowingWeaponMovement::Reset() {
    CMovementComponent::Reset();
    m_fLaunchDelay = 0.0f;
    m_bFlying = true;
    m_bApplyGravity = true;
    m_vAcceleration = CVector3D(0.0f, -1500.0f, 0.0f);
    m_vVelocity = CVector3D();
    m_iFloorBounces = 0;
    // A negative value means no speed limit; 0 would be a real limit and hold the weapon still.
    m_fMaxSpeed = -1.0f;
    m_vFlightDirection = CVector3D();
    m_vFlightAngles = CVector3D();
    m_vFlightAngleStep = CVector3D();
    m_bDestroyOnEntityHit = m_bDestroyOnAnyEntityHit = false;
    m_bImpactEventOnlyOnLandedHit = m_bDestroyOnScenarioHit = false;
    m_bBoxCollision = false;
    m_fElapsed = 0.0f;
    m_bCheckWater = m_bInWater = false;
    m_fLastWaterCheck = 0.0f;
    m_bContinuousHits = false;
    m_bHitEntities = m_bHitScenario = true;
    m_uTargetFactions = kAllFactions;
    // Forgetting the entities hit lets the next throw strike them again, as MarkHit turns away
    // those still listed.
    m_lHitEntities.Clear();
    m_lForces.Clear();
    ApplyFlightDefaults();
}

void CThrowingWeaponMovement::DebugDraw() {}

// ---- The throw

void CThrowingWeaponMovement::SetOwner(CEntity* pOwner) {
    m_pThrower.Assign(pOwner != nullptr ? pOwner->GetWeakRefTarget() : nullptr);
}

void CThrowingWeaponMovement::SetInstigator(CEntity* pInstigator) {
    m_pInstigator.Assign(pInstigator != nullptr ? pInstigator->GetWeakRefTarget() : nullptr);
}

void CThrowingWeaponMovement::SetTarget(CEntity* pTarget) {
    m_pTarget.Assign(pTarget != nullptr ? pTarget->GetWeakRefTarget() : nullptr);
    m_bApproach = false;
}

void CThrowingWeaponMovement::SetTargetWithApproach(CEntity* pTarget, const CVector3D& vStart, const CVector3D& vEnd) {
    // Comes first because SetTarget clears m_bApproach, which is then switched on for the new
    // line.
    SetTarget(pTarget);
    m_bApproach = true;
    m_vApproachStart = vStart;
    m_vApproachEnd = vEnd;
}

void CThrowingWeaponMovement::Launch(const char* szScriptTable) {
    PROJECT_ASSERT(m_pOwner != nullptr && szScriptTable != nullptr);
    if (GetOwnScript() == nullptr) return;  // the class may give no script component
    const CRntString sName = CRntString(szScriptTable) + ".OnLaunched";
    CallLuaFunction(sName.CStr(), "s", m_pOwner->GetName().CStr());
}

// ---- Messages

int32_t CThrowingWeaponMovement::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName == nullptr) return CMovementComponent::OnMessage(message);  // an unnamed message
    CRntFile& params = message.m_Parameters;
    CLifeComponent::SDamageInfo& info = m_DamageInfo;
    if (strcmp(pName, "SetDamageParams") == 0) {
        // The fields are read in a fixed order, 18 bytes in all: strength, damage, two flags,
        // blocked strength and four flags. Each is stored as soon as it is read, so a short
        // message keeps what came before the gap. One of 9 bytes sets strength, damage and the
        // unbreakable flag and leaves the rest as they were.
        params.Seek(0, 0);
        int32_t i = 0;
        float f = 0.0f;
        uint8_t b = 0;
        if (Holds(params, 4) && params.ReadFormat("i", &i) == 4) info.m_iStrength = i;
        else return E_MESSAGE_HANDLED;
        if (Holds(params, 4) && params.ReadFormat("f", &f) == 4) info.m_fDamage = f;
        else return E_MESSAGE_HANDLED;
        bool* const apFirst[] = {&info.m_bUnbreakable, &info.m_bGuardbreaker};
        for (bool* p : apFirst) {
            if (!Holds(params, 1) || params.ReadFormat("b", &b) != 1) return E_MESSAGE_HANDLED;
            *p = b != 0;
        }
        if (Holds(params, 4) && params.ReadFormat("i", &i) == 4) info.m_iBlockedStrength = i;
        else return E_MESSAGE_HANDLED;
        bool* const apRest[] = {&info.m_bDodgeableOnAir, &info.m_bDodgeableOnFloor, &info.m_bNoDamage,
                                &m_bBoxCollision};
        for (bool* p : apRest) {
            if (!Holds(params, 1) || params.ReadFormat("b", &b) != 1) return E_MESSAGE_HANDLED;
            *p = b != 0;
        }
        return E_MESSAGE_HANDLED;
    }
    if (strcmp(pName, "SetDamageType") == 0) {
        params.Seek(0, 0);
        char acType[CRntFile::kTextFieldSize] = {};
        // An empty stream leaves the damage type as it was.
        if (params.GetCursor() < params.GetSize() && params.ReadString(acType) > 0)
            CLifeComponent::SDamageInfo::ParseDamageType(acType, info.m_iDamageType);
        return E_MESSAGE_HANDLED;
    }
    if (strcmp(pName, "SetPoisonDamageParams") == 0) {
        params.Seek(0, 0);
        float fTotal = 0.0f, fInterval = 0.0f;
        int32_t iTicks = 0, iFourth = 0;
        if (!Holds(params, 4) || params.ReadFormat("f", &fTotal) != 4) return E_MESSAGE_HANDLED;
        if (!Holds(params, 4) || params.ReadFormat("i", &iTicks) != 4) return E_MESSAGE_HANDLED;
        if (!Holds(params, 4) || params.ReadFormat("f", &fInterval) != 4) return E_MESSAGE_HANDLED;
        if (Holds(params, 4)) params.ReadFormat("i", &iFourth);
        // Unlike the damage parameters, these are gathered in locals and stored together, so a
        // short message or a value of 0 or less changes nothing.
        if (fTotal > 0.0f && iTicks > 0 && fInterval > 0.0f) {
            // The record's poison fields take the first three in order; it has none for the fourth.
            info.m_fDotDuration = fTotal;
            info.m_iDotTicks = iTicks;
            info.m_fDotTickDamage = fInterval;
        }
        return E_MESSAGE_HANDLED;
    }
    return CMovementComponent::OnMessage(message);
}

// ---- The flight step

void CThrowingWeaponMovement::Bookkeep(float fScaled) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // This is the part of a step that subclasses with their own flight share. It leaves m_fElapsed
    // alone, so their lifetime does not run, and it must come before the move so that the previous
    // position really is the earlier one.
    CComponent::Update(fScaled);
    m_vPreviousPosition = m_pOwner->GetPosition();
    m_vPreviousDirection = m_pOwner->GetDirection();
}

void CThrowingWeaponMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float fScaled = m_fTimeScale * fStep;
    CComponent::Update(fScaled);
    m_fElapsed += fScaled;

    // m_bInWater latches, so Slow runs once per throw and the trigger search then ends. Until then
    // the search is spaced out by game time, which m_fTimeScale does not affect.
    if (m_bCheckWater && !m_bInWater) {
        const float fNow = base::global::GetGameTime();
        if (fNow - m_fLastWaterCheck > kWaterCheckPeriod) {
            m_fLastWaterCheck = fNow;
            if (entity.GetScenario() != nullptr && FindWaterTriggerAtPoint(entity.GetPosition()) != nullptr) {
                m_bInWater = true;
                Slow();
            }
        }
    }

    // A lifetime of 0 never expires. The test precedes the flight, so an expired weapon neither
    // moves nor hits in its last step.
    if (m_fLifeTime > 0.0f && m_fLifeTime < m_fElapsed) {
        Expire();
        return;
    }
    FlightStep(fScaled);
}

void CThrowingWeaponMovement::IntegrateVelocity(float fScaled) {
    // A mass of 0 or less: gravity is the acceleration and other forces add nothing.
    if (m_fMass > 0.0f) {
        // Gravity goes in as a force and is divided by the mass again, so it pulls all masses
        // alike: 50 * -1500 = -75000, and -75000 / 50 = -1500. An added force of 50000 along x
        // gives 1000 at mass 50.
        if (m_bApplyGravity) m_lForces.PushBack(m_vGravity * m_fMass);
        CVector3D vSum;
        for (const CVector3D& vForce : m_lForces) vSum += vForce;
        m_vAcceleration = vSum / m_fMass;
    } else {
        m_vAcceleration = m_bApplyGravity ? m_vGravity : CVector3D();
    }
    // The velocity changes before the sweep and the move, so both use the new value; from rest, a
    // step of 0.02 at -1500 gives -30.
    m_vVelocity += m_vAcceleration * fScaled;
    if (m_fMaxSpeed >= 0.0f) {
        const float fSpeed = m_vVelocity.Length();
        if (fSpeed > m_fMaxSpeed) m_vVelocity *= m_fMaxSpeed / fSpeed;
    }
}

void CThrowingWeaponMovement::FlightStep(float fScaled) {
    CEntity& entity = *m_pOwner;
    m_vPreviousDirection = entity.GetDirection();
    m_vPreviousPosition = entity.GetPosition();

    // The weapon leaves in the very step that uses up the delay: 0.03 with steps of 0.02 leaves
    // 0.01 and waits, then -0.01 and flies.
    if (m_fLaunchDelay > 0.0f) m_fLaunchDelay -= fScaled;
    if (!m_bFlying || m_fLaunchDelay > 0.0f) return;
    IntegrateVelocity(fScaled);

    CVector3D vPoint, vNormal;
    const bool bHit = SweepStep(fScaled, vPoint, vNormal);
    // The sweep may have destroyed the entity: it stays in memory until the frame's end.
    if (bHit) {
        // Walls and steep slopes do not count toward the stop.
        if (vNormal.y > kFloorNormal) ++m_iFloorBounces;
        // With the default of 5 it is the sixth floor contact that stops the weapon, and Bounce
        // and Orient are then skipped.
        if (m_iFloorBounces > m_iMaxFloorBounces && Stop()) {
            m_lForces.Clear();
            return;
        }
    } else {
        CVector3D vNew = entity.GetPosition() + m_vVelocity * fScaled;
        // Shifts the candidate position before it is stored; the sweep above tested the path
        // without this shift.
        CorrectDepth(vNew);
        entity.StorePosition(vNew);
    }
    // Forces last for one step, so a lasting push has to be added again before each.
    m_lForces.Clear();
    if (bHit && m_bBounce) Bounce(fScaled, vPoint, vNormal);
    Orient(fScaled);
    // Hands on the distance really covered, including the depth shift or the placement at a
    // contact. The guard avoids dividing by a step of 0.
    if (fScaled > 0.0f) SetVelocity((entity.GetPosition() - m_vPreviousPosition) / fScaled);
}

void CThrowingWeaponMovement::CorrectDepth(CVector3D& vPosition) {
    CEntity* pTarget = m_pTarget.Get();
    if (pTarget == nullptr) return;  // no target at the moment
    CEntity& entity = *m_pOwner;
    if (m_bApproach) {
        const float fSpanX = std::fabs(m_vApproachEnd.x - m_vApproachStart.x);
        // An approach line without width in x has no depth to follow: it ends.
        if (fSpanX > 0.0f) {
            // The depth still to cover, in proportion to the x distance left. On a line from x 0,
            // z 0 to x 100, z 50, a weapon at x 40 has 60 / 100 * 50 = 30 left, so from z 0 it is
            // set to z 20. Once it is no farther from the end depth than that, the approach is
            // over and the target's own depth is followed.
            const float a =
                std::fabs(m_vApproachEnd.x - vPosition.x) / fSpanX * std::fabs(m_vApproachEnd.z - m_vApproachStart.z);
            if (std::fabs(m_vApproachEnd.z - vPosition.z) > a) {
                vPosition.z = m_vApproachEnd.z - a;
                return;
            }
        }
        m_bApproach = false;
    }
    const float fThreshold = m_bBoxCollision ? 0.25f * entity.GetDimensions().z : 0.5f * entity.GetRadius();
    const float fGap = pTarget->GetPosition().z - vPosition.z;
    // Closes a fifth of the gap per step, whatever the step's length, and stops inside the
    // threshold. With radius 40 the threshold is 20, so a gap of 50 moves the weapon by 10.
    if (std::fabs(fGap) > fThreshold) vPosition.z += 0.2f * fGap;
}

void CThrowingWeaponMovement::Bounce(float fScaled, const CVector3D& vPoint, const CVector3D& vNormal) {
    CEntity& entity = *m_pOwner;
    // Mirrors the velocity about the surface: (300, -400, 0) on a floor with normal (0, 1, 0)
    // becomes (300, 400, 0), normalized to (0.6, 0.8, 0).
    const CVector3D vReflected = (m_vVelocity - vNormal * (2.0f * m_vVelocity.Dot(vNormal))).GetNormalized();
    const float fCap = Unit() * 100000.0f + 400000.0f;
    // A step of 0 makes the rebound unbounded: it takes the cap.
    float fLength = fCap;
    if (fScaled > 0.0f) {
        // The force that gives back m_fRestitution of the speed within one step. At speed 200,
        // mass 50, restitution 0.5 and step 0.02 it is 250000, an acceleration of 5000 and so a
        // speed of 100 before gravity. At speed 500 it would be 625000 and is cut to a cap drawn
        // between 400000 and 500000, which weakens hard rebounds and varies them.
        fLength = (m_vVelocity * (-m_fRestitution * m_fMass / fScaled)).Length();
        if (fLength > fCap) fLength = fCap;
    }
    // Keeps the centre one radius off the surface, so the next step does not start inside it.
    entity.StorePosition(vPoint + vNormal * entity.GetRadius());
    if (m_fMass > 0.0f) m_vAcceleration = (vReflected * fLength + m_vGravity * m_fMass) / m_fMass;
    else m_vAcceleration = m_vGravity;
    m_vVelocity = m_vAcceleration * fScaled;
}

void CThrowingWeaponMovement::Orient(float fScaled) {
    CEntity& entity = *m_pOwner;
    // The division is of integers: a limit of 5 gives 2, so the weapon lies down from the third
    // floor contact, while it can still bounce. The smaller radius also applies to later sweeps
    // and contacts.
    if (m_bSettleRotation && m_iFloorBounces > m_iMaxFloorBounces / 2) {
        entity.SetRadius(kSettledSize);
        entity.SetHeight(kSettledSize);
        CVector3D vAngles = entity.GetDirection();
        if (m_bSettleX) vAngles.x = m_vRestAngles.x;
        if (m_bSettleY) vAngles.y = m_vRestAngles.y;
        if (m_bSettleZ) vAngles.z = m_vRestAngles.z;
        entity.StoreTransform(entity.GetPosition(), vAngles);
        return;
    }
    if (m_bOrientToFlight) {
        // SetFlightDirection rebuilds x and y in each sweep, so a turn builds up from step to step
        // in z alone.
        m_vFlightAngles = base::math::WrapAngles(m_vFlightAngles + m_vFlightAngleStep);
        entity.StoreTransform(entity.GetPosition(), m_vFlightAngles);
        return;
    }
    // With the speed as factor, the turn depends on the distance flown and not on the time taken.
    const float k = m_bSpinBySpeed ? m_vVelocity.Length() : 1.0f;
    entity.StoreTransform(entity.GetPosition(),
                          base::math::WrapAngles(entity.GetDirection() + m_vSpin * (fScaled * k)));
}

// ---- The sweep

void CThrowingWeaponMovement::SetFlightDirection(const CVector3D& vStart, const CVector3D& vEnd) {
    m_vFlightDirection = (vEnd - vStart).GetNormalized();
    const CVector3D& d = m_vFlightDirection;
    m_vFlightAngles.x = base::math::WrapAngle(-std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    // A flight along +x gives a yaw of -1.57, one along +z about -3.14.
    m_vFlightAngles.y = base::math::WrapAngle(-std::atan2(d.z, d.x) - kYawOffset);
    m_vFlightAngles.z = base::math::WrapAngle(m_vFlightAngles.z);
}

bool CThrowingWeaponMovement::SweepStep(float fStep, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D vStart = m_pOwner->GetPosition();
    const CVector3D vEnd = vStart + m_vVelocity * fStep;
    SetFlightDirection(vStart, vEnd);
    // An entity wins over the scenario even when a wall is nearer on the path, because the
    // scenario is not tested once an entity is found.
    if (m_bHitEntities) {
        if (CLifeComponent* pLife = FindEntityHit(vStart, vEnd)) {
            OnEntityImpact(pLife, vOutPoint, vOutNormal);
            return true;
        }
    }
    return m_bHitScenario && SweepScenario(vStart, vEnd, vOutPoint, vOutNormal);
}

bool CThrowingWeaponMovement::TouchesAt(const CVector3D& vAt, const CEntity& candidate) const {
    const CBox target = candidate.GetBoundingBox();
    const CEntity& entity = *m_pOwner;
    if (m_bBoxCollision) {
        const CVector3D vHalf = entity.GetDimensions() * 0.5f;
        return CBox(vAt - vHalf, vAt + vHalf).Intersects(target);
    }
    return target.IsWithinDistance(vAt, entity.GetRadius());
}

bool CThrowingWeaponMovement::TouchesAlong(const CVector3D& vStart, const CVector3D& vEnd,
                                           const CEntity& candidate) const {
    // Without continuous hits only the start of the step is tested, so a fast weapon can pass a
    // thin target between two steps.
    if (!m_bContinuousHits) return TouchesAt(vStart, candidate);
    if (m_bBoxCollision && vStart.y == vEnd.y && vStart.z == vEnd.z) {
        const CVector3D vHalf = m_pOwner->GetDimensions() * 0.5f;
        // Puts the ends in ascending x, so the box spanning the path is not inverted when the
        // weapon flies toward negative x.
        const CVector3D& vLow = vStart.x <= vEnd.x ? vStart : vEnd;
        const CVector3D& vHigh = vStart.x <= vEnd.x ? vEnd : vStart;
        return CBox(vLow - vHalf, vHigh + vHalf).Intersects(candidate.GetBoundingBox());
    }
    for (int32_t i = 0; i < kContinuousSamples; ++i) {
        // The end point is left out, as the next step starts there. With 4 samples the fractions
        // would be 0, 0.25, 0.5 and 0.75.
        if (TouchesAt(vStart + (vEnd - vStart) * (float(i) / float(kContinuousSamples)), candidate)) return true;
    }
    return false;
}

CLifeComponent* CThrowingWeaponMovement::FindEntityHit(const CVector3D& vStart, const CVector3D& vEnd) {
    CEntity* pSelf = m_pOwner;
    CEntity* pThrower = m_pThrower.Get();
    CLifeComponent* pFound = nullptr;
    // The walk survives components that leave their lists meanwhile.
    CFactionRegistry::GetInstance()->ForEach(CFactionRegistry::kAllFactions, [&](CFactionComponent* pFaction) {
        // The walk cannot be cut short from here, so later entries are skipped. The first match in
        // registry order wins, not the nearest.
        if (pFound != nullptr) return;
        CEntity* pCandidate = pFaction->GetOwner();
        if (pCandidate == nullptr || pCandidate == pSelf || pCandidate == pThrower) return;
        const int32_t iBits = pFaction->GetFactionValue();
        // With target factions of 4, a candidate of faction 2 is passed over (4 & 2 = 0); one
        // whose faction is the empty value can be hit whatever the mask.
        if (iBits != CFactionComponent::E_FACTION_NONE && (m_uTargetFactions & uint32_t(iBits)) == 0) return;
        CLifeComponent* pLife = CLifeComponent::From(pCandidate->GetCachedComponent(E_CACHED_LIFE));
        if (pLife == nullptr || pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD) return;
        if (TouchesAlong(vStart, vEnd, *pCandidate)) pFound = pLife;
    });
    return pFound;
}

bool CThrowingWeaponMovement::SweepScenario(const CVector3D& vStart, const CVector3D& vEnd, CVector3D& vOutPoint,
                                            CVector3D& vOutNormal) {
    CEntity& entity = *m_pOwner;
    // Outside a scenario there is nothing to hit.
    const CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D d = m_vVelocity.GetNormalized();
    const float r = entity.GetRadius();
    // Lengthens the path by a radius at both ends so that the body's front and back count: from x
    // 100 to 120 with radius 10, the test runs from 90 to 130.
    const CVector3D vFrom = vStart - d * r;
    const CVector3D vTo = vEnd + d * r;
    const int32_t iMask = entity.GetScenarioMask();
    CVector3D vPoint, vNormal;
    // The sphere is swept only when the line finds nothing; it catches edges that pass beside the
    // centre line. On a miss the output vectors stay untouched.
    if (pScenario->SegmentTest(vFrom, vTo, iMask, true, &vPoint, &vNormal) == nullptr &&
        pScenario->SweepSphere(vFrom, vTo, r, iMask, &vPoint, &vNormal) == nullptr)
        return false;
    vOutPoint = vPoint;
    vOutNormal = vNormal.GetNormalized();
    // Runs before the destruction below, so the contact is handled and its event raised first.
    OnScenarioHit(vOutPoint, vOutNormal);
    if (m_bDestroyOnScenarioHit) entity.Destroy();
    return true;
}

// ---- Impacts and contacts

bool CThrowingWeaponMovement::WasHit(const CEntity* pEntity) {
    bool bFound = false;
    auto* pNode = m_lHitEntities.GetHead();
    while (pNode != nullptr) {
        CEntity* pHit = pNode->m_value.Get();
        if (pHit == nullptr) {
            // Entries whose entity is gone are dropped on the way. The loop goes on after a match
            // so that the whole list gets pruned.
            pNode = m_lHitEntities.RemoveNode(pNode);
            continue;
        }
        if (pHit == pEntity) bFound = true;
        pNode = pNode->m_pNext;
    }
    return bFound;
}

bool CThrowingWeaponMovement::MarkHit(CEntity* pEntity) {
    // Limits a throw to one hit per entity; the caller has to pass a non-null entity.
    if (WasHit(pEntity)) return false;
    m_lHitEntities.PushFront(base::global::CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
    return true;
}

bool CThrowingWeaponMovement::IsDamageAllowed(CEntity& target) const {
    const CFactionComponent* pOwn = CFactionComponent::From(GetOwnFaction());
    const CFactionComponent* pTheirs = CFactionComponent::Of(&target);
    if (pOwn == nullptr || pTheirs == nullptr) return true;  // either side has no faction
    return pTheirs->GetFactionValue() == CFactionComponent::GetHostileFactionMask(pOwn);
}

int32_t CThrowingWeaponMovement::HandOver(CLifeComponent& life, CEntity& target) {
    if (!IsDamageAllowed(target)) return 0;
    CLifeComponent::SDamageInfo info;
    info.Assign(m_DamageInfo);
    // The weapon itself is named as the attacker, not its thrower. The record is a copy, so
    // m_DamageInfo stays as the messages set it.
    info.m_pAttacker = m_pOwner;
    return life.ReceiveHit(info);
}

void CThrowingWeaponMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    CEntity* pTarget = pLife != nullptr ? pLife->GetOwner() : nullptr;
    if (pTarget == nullptr || !MarkHit(pTarget)) return;
    CEntity& entity = *m_pOwner;
    const int32_t iResult = HandOver(*pLife, *pTarget);
    // A hit refused by IsDamageAllowed comes back as 0 and so never counts as landed.
    const bool bLanded = iResult == 1 || iResult == 2;
    vOutPoint = entity.GetPosition();
    // Points from the target to the weapon with z left out, so the rebound normal stays in the x-y
    // plane.
    vOutNormal = CVector3D(entity.GetPosition().x - pTarget->GetPosition().x,
                           entity.GetPosition().y - pTarget->GetPosition().y, 0.0f)
                     .GetNormalized();
    // No collision event here, as an entity contact raises its own impact event below.
    OnCollision(vOutPoint, vOutNormal, false);
    m_bHitEntities = false;
    // After a hit the weapon drops faster: the default -1500 becomes -2250.
    m_vGravity *= 1.5f;
    m_bApplyGravity = true;
    if (!m_bImpactEventOnlyOnLandedHit || bLanded) RaiseImpactEvent(*pTarget, vOutPoint, vOutNormal);
    // m_bDestroyOnAnyEntityHit only widens m_bDestroyOnEntityHit to hits that did not land; alone
    // it destroys nothing.
    if (m_bDestroyOnEntityHit && (bLanded || m_bDestroyOnAnyEntityHit)) entity.Destroy();
}

void CThrowingWeaponMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    CEntity& entity = *m_pOwner;
    if (m_bSnapToContact) entity.StorePosition(vPoint + vNormal * entity.GetRadius());
    m_bHitEntities = false;
    m_bApplyGravity = true;
    // Only a weapon that already has a lifetime gets a new end, 1 to 1.5 after this contact: at an
    // elapsed 3 it expires between 4 and 4.5. Each further contact sets it again.
    if (m_fLifeTime > 0.0f) m_fLifeTime = m_fElapsed + 1.0f + Unit() * 0.5f;
    if (bRaiseEvent) RaiseCollisionEvent(vPoint, vNormal);
}

void CThrowingWeaponMovement::OnScenarioHit(const CVector3D& vPoint, const CVector3D& vNormal) {
    OnCollision(vPoint, vNormal, true);
}

bool CThrowingWeaponMovement::Stop() {
    m_bFlying = false;
    // The true result makes FlightStep leave at once, without a last bounce.
    return true;
}

void CThrowingWeaponMovement::Slow() {
    // Meant to run once per throw, as the velocity and spin are scaled from their present values:
    // (1000, -400, 0) becomes (100, -60, 0). Gravity and restitution are set outright, leaving a
    // slow sink with almost no rebound.
    m_vVelocity = CVector3D(m_vVelocity.x * 0.1f, m_vVelocity.y * 0.15f, m_vVelocity.z * 0.1f);
    m_vGravity = CVector3D(0.0f, -200.0f, 0.0f);
    m_vSpin *= 0.25f;
    m_fRestitution = 0.01f;
}

void CThrowingWeaponMovement::Expire() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_pOwner->Destroy();
}

void CThrowingWeaponMovement::RaiseCollisionEvent(const CVector3D& vPoint, const CVector3D& vNormal) {
    auto* pScript = static_cast<CScriptComponent*>(GetOwnScript());
    if (pScript == nullptr) return;  // not every weapon has a script
    // Vectors go to the script call by address, while the name goes as plain text, matching the
    // "svv" format; a changed format needs the arguments changed with it.
    pScript->CallNamespaceFunction("OnCollision", "svv", m_pOwner->GetName().CStr(), &vPoint, &vNormal);
}

void CThrowingWeaponMovement::RaiseImpactEvent(CEntity& target, const CVector3D& vPoint, const CVector3D& vNormal) {
    auto* pScript = static_cast<CScriptComponent*>(GetOwnScript());
    if (pScript == nullptr) return;  // not every weapon has a script
    pScript->CallNamespaceFunction("OnEntityImpact", "ssvv", m_pOwner->GetName().CStr(), target.GetName().CStr(),
                                   &vPoint, &vNormal);
}
