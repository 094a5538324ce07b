// CTransitionTimer: the countdowns of the transition fade-out.
#include "game/world/fader/TransitionTimer.h"

#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"

namespace {

// Whether the camera entity's camera component runs its animated controller.
bool IsCameraAnimated() {
    CEntity* pCamera = CGameManager::Get().GetCamera();
    CComponent* pComponent = pCamera != nullptr ? pCamera->GetCachedComponent(E_CACHED_CAMERA) : nullptr;
    return pComponent != nullptr && CGameManager::GetAnimatedCameraCtrl(pComponent) != nullptr;
}

}  // namespace

void CTransitionTimer::Update(float fElapsed) {
    if (m_fCountdownB >= 0.0f) m_fCountdownB -= fElapsed;
    if (m_fCountdownA < 0.0f) return;
    m_fCountdownA -= fElapsed;
    if (m_fCountdownA < 0.0f && !IsCameraAnimated()) m_fCountdownB = kTransitionTime;
}
