// CEnergyComponent: the energy orb's touch test and its effect.
#include "game/components/combat/magic/EnergyComponent.h"

#include "base/log/Assert.h"
#include "base/math/Box.h"
#include "engine/items/effects/IEffect.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/fx/FXPoolManager.h"

using base::math::CVector3D;

// Carries an optional effect along with the orb and removes the orb when an eligible player
// touches it. Update moves the effect, ages the orb and then runs the touch test, while SetEffect,
// OnReturnToPool and the destructor share ReleaseEffect to hand the effect back.
DEFINE_TYPE(CEnergyComponent) {}

CEnergyComponent::CEnergyComponent() = default;

CEnergyComponent::~CEnergyComponent() { ReleaseEffect(); }

void CEnergyComponent::SetEffect(engine::items::effect::IEffect* pEffect) {
    ReleaseEffect();
    m_pEffect = pEffect;
}

void CEnergyComponent::ReleaseEffect() {
    if (m_pEffect == nullptr) return;  // none given
    engine::items::effect::IEffect* pEffect = m_pEffect;
    // The handle is cleared first, so the destructor finds nothing left to release after a return
    // to the pool.
    m_pEffect = nullptr;
    pEffect->SetEmitting(false);
    // The orb may die after the pools at shut-down.
    if (CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr()) pPools->ReleaseEffect(pEffect, 0);
}

void CEnergyComponent::OnReturnToPool() {
    CComponent::OnReturnToPool();
    ReleaseEffect();
}

bool CEnergyComponent::CanBeTakenBy(const CEntity& player) const {
    return player.GetComponentByName("MAGIC") != nullptr;
}

void CEnergyComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& orb = *m_pOwner;
    if (m_pEffect != nullptr) m_pEffect->SetPosition(orb.GetPosition());
    m_fAge += fElapsed;
    // An age of exactly 0.5 s is still too early.
    if (!(m_fAge > kArmTime)) return;
    // No player may be in play (between levels).
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    const CVector3D& vAt = pPlayer->GetPosition();
    // The box is centred on the position raised by the vertical offset. With offset 100 and
    // dimensions 100 by 200, a player at the origin spans x -50 to 50 and y 0 to 200, so an orb of
    // radius 20 at x 65, y 100 is 15 away and touches.
    const CVector3D vCentre(vAt.x, vAt.y + pPlayer->GetVerticalOffset(), vAt.z);
    const CVector3D vHalf = pPlayer->GetDimensions() * 0.5f;
    const base::math::CBox box(vCentre - vHalf, vCentre + vHalf);
    if (!box.IsWithinDistance(orb.GetPosition(), orb.GetRadius())) return;
    if (!CanBeTakenBy(*pPlayer)) return;
    CFXPoolManager::GetInstance()->SpawnEffect(GetPickUpEffect(), orb.GetPosition(), CVector3D(), true);
    orb.Destroy();
}
