// CDroppableEnergy: an orb of magic energy.
#include "game/world/fx/DroppableEnergy.h"

#include "base/math/Vector3D.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"

CDroppableEnergy::~CDroppableEnergy() { m_state.ReleaseOnDestroy(); }

void CDroppableEnergy::SetEffect(engine::items::effect::IEffect* pEffect) {
    m_state.GiveBackEffect();
    m_state.m_pEffect = pEffect;
}

void CDroppableEnergy::Reset() { m_state.Reset(); }

void CDroppableEnergy::Update(float fElapsed) {
    if (m_state.Step(fElapsed)) Collect(true);
    m_state.PlaceEffect();
}

void CDroppableEnergy::Collect(bool bWithEffect) {
    // No player may be in play, or its data may give no component to take the orb.
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    if (pPlayer == nullptr) return;
    CMagicComponent* pTaker = CMagicComponent::Of(pPlayer);
    if (pTaker == nullptr) return;
    if (bWithEffect) {
        CFXPoolManager::GetInstance()->SpawnEffect(kPickUpEffect, m_state.m_vPosition, base::math::CVector3D(), true);
    }
    pTaker->OnEnergyOrbCollected(m_state.m_fAmount);
    if (m_state.m_bActive) m_state.Reset();
}
