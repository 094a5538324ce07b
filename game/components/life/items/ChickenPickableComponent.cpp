// CChickenPickableComponent: the roast's fall, bounces and rest, and what it restores.
#include "game/components/life/items/ChickenPickableComponent.h"

#include "base/log/Assert.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"

using base::math::CVector3D;

// Drops a roast under gravity until it rests on the floor, spins it, and pays out life and magic
// when it is taken. Update calls Fall until the resting flag is set; Fall adds gravity to the
// velocity, tests the step with SweepTest, then either moves the owner or bounces it. Reset
// restores the upward start and clears the flag.
DEFINE_TYPE(CChickenPickableComponent) {}

namespace {

constexpr float kFloorNormalY = 0.1f;

}  // namespace

CChickenPickableComponent::CChickenPickableComponent() = default;

void CChickenPickableComponent::Reset() {
    CPickableComponent::Reset();
    m_vAcceleration = CVector3D();
    m_vVelocity = CVector3D(0.0f, kStartUpSpeed, 0.0f);
    m_iBounceCount = 0;
    m_bResting = false;
}

bool CChickenPickableComponent::SweepTest(const CVector3D& vMove, CVector3D& vHit, CVector3D& vNormal) const {
    const CScenario* pScenario = m_pOwner->GetScenario();
    // A roast outside a scenario has no floor to meet.
    if (pScenario == nullptr) return false;
    const float fLength = vMove.Length();
    if (!(fLength > 0.0f)) return false;
    const CVector3D& vFrom = m_pOwner->GetPosition();
    // With a move of 10 and a radius of 5 the segment ends 15 away, so the roast's edge meets the
    // floor, not its centre.
    const CVector3D vTo = vFrom + vMove + vMove * (m_pOwner->GetRadius() / fLength);
    return pScenario->SegmentTestFloorAny(vFrom, vTo, kFloorNormalY, &vHit, &vNormal) != nullptr;
}

void CChickenPickableComponent::Fall(float fElapsed) {
    // The bounce divides by the step: a step of 0 waits for the next.
    if (!(fElapsed > 0.0f)) return;
    m_vAcceleration = CVector3D(0.0f, kGravity, 0.0f);
    m_vVelocity += m_vAcceleration * fElapsed;
    const CVector3D vMove = m_vVelocity * fElapsed;
    CVector3D vHit;
    CVector3D vNormal;
    if (SweepTest(vMove, vHit, vNormal)) {
        // Contacts 1 and 2 bounce; the third makes the count 3, above 2, and sets the flag.
        if (++m_iBounceCount > kBouncesToRest) m_bResting = true;
        m_pOwner->SetPosition(false, vHit + vNormal * m_pOwner->GetRadius());
        // Multiplied by the step again below, this gives 0.8 of the speed less one step of
        // gravity. At speed 600 and a step of 0.02 it is 24000 - 2000 = 22000, so the new velocity
        // is 440 upwards.
        m_vAcceleration = CVector3D(0.0f, kBounceKeep * m_vVelocity.Length() / fElapsed + kGravity, 0.0f);
        m_vVelocity = m_vAcceleration * fElapsed;
    } else {
        m_pOwner->SetPosition(false, m_pOwner->GetPosition() + vMove);
    }
    if (m_bResting) {
        m_pOwner->SetRadius(kRestingSize);
        const CVector3D& vSize = m_pOwner->GetDimensions();
        m_pOwner->SetDimensions(CVector3D(vSize.x, kRestingSize, vSize.z));
    }
}

void CChickenPickableComponent::Update(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (!m_bResting) Fall(fElapsed);
    CVector3D vAngles = m_pOwner->GetDirection();
    vAngles.y += fElapsed;
    m_pOwner->SetDirection(vAngles);
    CPickableComponent::Update(fElapsed);
}

void CChickenPickableComponent::OnPickedUp(CEntity& picker) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(&picker)) pLife->AddLife(kLifeGain);
    if (CMagicComponent* pMagic = CMagicComponent::Of(&picker)) pMagic->SetEnergy(pMagic->GetMaxEnergy(), true);
    PlayPickUpSound();
    Vanish();
}
