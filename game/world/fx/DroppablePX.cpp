// CDroppablePX: an orb of experience (PX).
#include "game/world/fx/DroppablePX.h"

#include "base/math/Vector3D.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"

CDroppablePX::~CDroppablePX() { m_state.ReleaseOnDestroy(); }

void CDroppablePX::SetEffect(engine::items::effect::IEffect* pEffect) {
    m_state.GiveBackEffect();
    m_state.m_pEffect = pEffect;
}

void CDroppablePX::Reset() { m_state.Reset(); }

void CDroppablePX::Update(float fElapsed) {
    if (m_state.Step(fElapsed)) Collect(true);
    m_state.PlaceEffect();
}

void CDroppablePX::Collect(bool bWithEffect) {
    // No player may be in play, or its data may give no component to take the orb.
    CEntity* pPlayer = CGameManager::Get().GetPlayer();
    if (pPlayer == nullptr) return;
    CPlayerAttackComponent* pTaker = CPlayerAttackComponent::Of(pPlayer);
    if (pTaker == nullptr) return;
    if (bWithEffect) {
        CFXPoolManager::GetInstance()->SpawnEffect(kPickUpEffect, m_state.m_vPosition, base::math::CVector3D(), true);
    }
    pTaker->OnPXOrbCollected(m_state.m_fAmount);
    if (m_state.m_bActive) m_state.Reset();
}
