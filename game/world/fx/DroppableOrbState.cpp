// SDroppableOrbState: drift, homing and the pick-up test of a droppable orb.
#include "game/world/fx/DroppableOrbState.h"

#include "base/math/Box.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"

using base::math::CVector3D;

bool SDroppableOrbState::Step(float fElapsed) {
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    if (pPlayer == nullptr) return false;  // no player in play: the orb waits
    m_fAge += fElapsed;

    if (!m_bHoming) {
        float f = kDriftRate * m_fAge;
        if (f < 0.0f) f = 0.0f;
        if (f > 1.0f) f = 1.0f;
        m_vVelocity = m_vLaunchVelocity * (0.4f * f + 0.1f);
        if (f >= 1.0f) m_bHoming = true;
        m_vPosition = m_vPosition + m_vVelocity * fElapsed;
    } else {
        m_fHomingTime += fElapsed;
        CVector3D vDirection = pPlayer->GetPosition() - m_vPosition;
        if (vDirection.SquaredLength() > 0.0f) vDirection.Normalize();
        // Added once a frame, not scaled by the frame time.
        m_vVelocity = m_vVelocity + vDirection * (m_fHomingTime * m_fHomingTime * kHomingAcceleration);
        float fLimit = kSpeedMargin;
        CComponent* pMovement = pPlayer->GetCachedComponent(E_CACHED_MOVEMENT);
        if (CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType())) {
            fLimit += static_cast<CMovementComponent*>(pMovement)->GetSpeed();
        }
        if (fLimit < kMinSpeedLimit) fLimit = kMinSpeedLimit;
        const float fSpeed = m_vVelocity.Length();
        if (fSpeed > fLimit) m_vVelocity = m_vVelocity * (fLimit / fSpeed);
        m_vPosition = m_vPosition + m_vVelocity * fElapsed;
    }
    return m_bHoming && pPlayer->GetBoundingBox().IsWithinDistance(m_vPosition, m_fPickUpRadius);
}

void SDroppableOrbState::PlaceEffect() {
    if (m_bActive && m_pEffect != nullptr) m_pEffect->SetPosition(m_vPosition);
}

// An orb without an effect (none given, or given back) has nothing to give back.
void SDroppableOrbState::GiveBackEffect() {
    if (m_pEffect == nullptr) return;
    engine::items::effect::IEffect* pEffect = m_pEffect;
    m_pEffect = nullptr;
    pEffect->SetVisible(false);
    // Also run at shut-down, when the game manager may be gone.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager != nullptr && pManager->ReleaseOrbEffect(pEffect)) return;
    // Orbs given back during shut-down find the pools gone.
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->ReturnEffect(pEffect);
}

void SDroppableOrbState::Reset() {
    GiveBackEffect();
    *this = SDroppableOrbState();
}

void SDroppableOrbState::ReleaseOnDestroy() {
    if (m_pEffect == nullptr) return;  // no effect given
    m_pEffect->SetEmitting(false);
    // Run at the orb's destruction, which may come after the pools'.
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->ReturnEffect(m_pEffect);
    m_pEffect = nullptr;
}
