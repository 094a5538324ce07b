// CMorvaneBloodMovement: the blood's flight and hits.
#include "game/components/objects/hazards/MorvaneBloodMovement.h"

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "game/core/entity/Entity.h"
#include "game/world/services/WorldServices.h"

using base::math::CVector3D;

// Moves a projectile in a straight line at its launch speed, sweeping each step for contacts
// before it advances. The first flying step takes speed and direction from m_vVelocity, so that
// must be set beforehand. OnEntityImpact hands the hit over and either ends the entity or lets it
// fly on, while OnScenarioHit destroys it; Update therefore tests for a frozen entity after the
// sweep.
DEFINE_TYPE(CMorvaneBloodMovement) {}

CMorvaneBloodMovement::CMorvaneBloodMovement() { SetOwnDefaults(); }

CMorvaneBloodMovement::~CMorvaneBloodMovement() = default;

void CMorvaneBloodMovement::SetOwnDefaults() {
    m_fMass = 5.0f;
    m_bSpinBySpeed = true;
    m_bOrientToFlight = false;
    m_vSpin = CVector3D(0.015f, 0.0f, 0.0f);
    // Zero means no time limit: Update and OnCollision act on the life time only when it is
    // positive.
    m_fLifeTime = 0.0f;
    m_vStart = CVector3D();
    m_bFirstStep = true;
    m_fUnused = 0.0f;
    m_Tilt.SetIdentity();
    m_Tilt.SetRotationZ(-0.78f);
    m_iUnused = 0;
}

bool CMorvaneBloodMovement::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pModel = m_pOwner->GetCachedComponent(E_CACHED_MODEL_UPDATER);
    m_OwnModelUpdater.Assign(pModel != nullptr ? pModel->GetWeakRefTarget() : nullptr);
    return CThrowingWeaponMovement::BindSiblings();
}

void CMorvaneBloodMovement::Reset() {
    CThrowingWeaponMovement::Reset();
    SetOwnDefaults();
}

void CMorvaneBloodMovement::Update(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    const float fScaled = m_fTimeScale * fStep;
    m_fElapsed += fScaled;
    Bookkeep(fScaled);
    if (!m_bFlying) return;
    if (m_bFirstStep) {
        m_vStart = entity.GetPosition();
        m_bFirstStep = false;
        // The launch velocity gives the speed and the direction.
        if (m_vVelocity.Length() > 0.0f) {
            SetSpeed(m_vVelocity.Length());
            SetMoveDirection(m_vVelocity.GetNormalized());
        }
    }
    m_vVelocity = GetMoveDirection() * GetSpeed();
    CVector3D vPoint, vNormal;
    // The contact result is not used, so a hit that does not end the blood leaves its path
    // unchanged.
    SweepStep(fScaled, vPoint, vNormal);
    // The sweep may have ended the blood.
    if (entity.IsFrozen()) return;
    // At speed 400 the factor is 200, and a spin of 0.015 then turns the blood 3 radians per
    // second about x, in the sense of its sideways velocity.
    const float k = m_bSpinBySpeed ? 0.5f * GetSpeed() : 1.0f;
    CVector3D a = entity.GetDirection();
    const float fX = fScaled * k * m_vSpin.x;
    a.x += m_vVelocity.x > 0.0f ? fX : -fX;
    a.y += fScaled * k * m_vSpin.y;
    a.z += fScaled * k * m_vSpin.z;
    entity.StoreTransform(entity.GetPosition() + m_vVelocity * fScaled, base::math::WrapAngles(a));
    if (m_fLifeTime > 0.0f && m_fLifeTime < m_fElapsed) Expire();
}

void CMorvaneBloodMovement::OnCollision(const CVector3D& vPoint, const CVector3D& vNormal, bool bRaiseEvent) {
    // Counted from now: with 2 seconds elapsed, the new limit lies between 3 and 3.5.
    if (m_fLifeTime > 0.0f) m_fLifeTime = m_fElapsed + 1.0f + base::math::RandomRange(0.0f, 0.5f);
    if (bRaiseEvent) RaiseCollisionEvent(vPoint, vNormal);
}

void CMorvaneBloodMovement::OnScenarioHit(const CVector3D& vPoint, const CVector3D& vNormal) {
    (void)vPoint;
    (void)vNormal;
    m_pOwner->Destroy();
}

void CMorvaneBloodMovement::OnEntityImpact(CLifeComponent* pLife, CVector3D& vOutPoint, CVector3D& vOutNormal) {
    CEntity* pTarget = pLife != nullptr ? pLife->GetOwner() : nullptr;
    // MarkHit comes last so that a missing or dead target is not marked.
    if (pTarget == nullptr || pLife->IsDead() || !MarkHit(pTarget)) return;
    CEntity& entity = *m_pOwner;
    const int32_t iResult = HandOver(*pLife, *pTarget);
    // A result of 2 ends the blood on whichever target it struck, a result of 1 only on the
    // player.
    if (iResult == 2 || (iResult == 1 && pTarget == world::GetPlayer())) entity.Destroy();
    vOutPoint = entity.GetPosition();
    vOutNormal = CVector3D(entity.GetPosition().x - pTarget->GetPosition().x,
                           entity.GetPosition().y - pTarget->GetPosition().y, 0.0f)
                     .GetNormalized();
    // The collision event is held back, because the impact event below reports this hit.
    OnCollision(vOutPoint, vOutNormal, false);
    if (!m_bImpactEventOnlyOnLandedHit || iResult == 1 || iResult == 2)
        RaiseImpactEvent(*pTarget, vOutPoint, vOutNormal);
}
