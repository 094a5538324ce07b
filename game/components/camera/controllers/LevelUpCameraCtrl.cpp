// CLevelUpCameraCtrl: the ramp, the framing of the player and the hand-back.
#include "game/components/camera/controllers/LevelUpCameraCtrl.h"

#include <cmath>

#include "engine/items/camera/ICamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/CutscenePlayer.h"

using base::math::CVector3D;

DEFINE_TYPE(CLevelUpCameraCtrl) {
    TYPE_VAR(m_fTargetTimeScale, 'f', 0.0f);
    TYPE_VAR(m_fRampDuration, 'f', 0.0f);
}

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kHalfFovX = 22.5f;
constexpr float kHalfFovBase = 11.25f;
constexpr float kGrowX = 100.0f;
constexpr float kGrowY = 50.0f;

// A cutscene has been asked for and does not play yet.
bool IsCutsceneStarting() {
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    return pCutscenes != nullptr && pCutscenes->IsStartPending();
}

}  // namespace

CLevelUpCameraCtrl::CLevelUpCameraCtrl() {
    m_iPriority = 3;
    m_bRemoveWhenCovered = true;
}

float CLevelUpCameraCtrl::GetRampTimeLeft() {
    const base::math::CEasedFloat& ramp = CGameManager::Get().GetTimeScaleBlend();
    return ramp.GetDuration() - ramp.GetElapsed();
}

void CLevelUpCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_fSafeZonePctX = 0.9f;
    m_fSafeZonePctY = 0.9f;
}

void CLevelUpCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    m_fDistance = kActivationDistance;
    m_iPhase = E_PHASE_RUNNING;
    m_bFinished = false;
    m_vActivationDir = m_vCurrentDir;
    m_vActivationPos = m_vCurrentPos;
    // Without a camera item (no device) the controller's own camera stands for it.
    if (pCamera != nullptr) {
        pCamera->GetWorldPosition(m_vActivationPos);
        if (const CVector3D* pDirection = pCamera->GetDirection()) m_vActivationDir = *pDirection;
    }
    CGameManager& game = CGameManager::Get();
    game.SetSlomo(m_fTargetTimeScale, m_fRampDuration, kRampCodes);
    game.SetAIEnabled(false);
    CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(GetPlayer());
    if (pLife != nullptr && !pLife->AreHitsIgnored() && !IsCutsceneStarting()) {
        pLife->SetHitsIgnored(true);
        m_bMadeInvulnerable = true;
    }
    m_iInterpMode = E_INTERP_IMMEDIATE;
    m_fUpdatePeriod = 0.0f;
    m_fInterp = 0.0f;
    CCameraCtrl::Activate(pCamera);
}

void CLevelUpCameraCtrl::Deactivate() {
    CCameraCtrl::Deactivate();
    m_fInterp = 0.0f;
    // The game manager destroys its camera last: then there is no game to give back to.
    CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame == nullptr) return;  // no game manager (tools, tests)
    pGame->SetSlomo(1.0f, 0.0f);
    pGame->SetAIEnabled(true);
    if (m_bMadeInvulnerable) {
        // The player may have gone meanwhile: nothing is left to undo then.
        if (CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(GetPlayer())) pLife->SetHitsIgnored(false);
        m_bMadeInvulnerable = false;
    }
}

void CLevelUpCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // A controller not made by a camera component has nothing to frame.
    if (GetComponent() == nullptr) return;
    CVector3D vCentre(0.0f, 0.0f, 0.0f);
    float g = kStartDistance;
    if (const CEntity* pPlayer = GetPlayer()) {
        CVector3D c = pPlayer->GetPosition();
        c.y += pPlayer->GetVerticalOffset();
        const CVector3D vHalf = pPlayer->GetDimensions() * 0.5f + CVector3D(kGrowX, kGrowY, 0.0f);
        vCentre = c;
        const float fAspect = engine::render::CRenderCamera::GetScreenAspect();
        const float fTanX = std::tan(kHalfFovX * kDegrees);
        const float fTanY =
            fAspect > 0.0f ? std::tan(2.0f * std::atan(std::tan(kHalfFovBase * kDegrees) / fAspect)) : 0.0f;
        // A zero tangent or aspect would need an endless distance: the last one stays.
        g = fTanX > 0.0f && fTanY > 0.0f ? std::fmax(vHalf.y / fTanY, vHalf.x / fTanX) : m_fDistance;
    }
    m_fDistance = g;
    m_vDesiredDir = m_vActivationDir;
    m_vDesiredPos = vCentre - m_vActivationDir * g;
    m_vDesiredPos.y = m_vActivationPos.y;
    const float fElapsed = m_fRampDuration - GetRampTimeLeft();
    const float fHalf = m_fRampDuration * 0.5f;
    if (fHalf > 0.0f && fElapsed < fHalf)
        m_vDesiredPos = m_vActivationPos + (m_vDesiredPos - m_vActivationPos) * (fElapsed / fHalf);
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
}

void CLevelUpCameraCtrl::Tick(float fDt) {
    CCameraCtrl::Tick(fDt);
    if (GetComponent() == nullptr) return;  // a controller made outside a camera component has none
    m_fInterp = kTickInterp;
    if (m_iPhase == E_PHASE_RAMP_OVER) m_bFinished = true;
    else if (GetRampTimeLeft() <= 0.0f) m_iPhase = E_PHASE_RAMP_OVER;
}
