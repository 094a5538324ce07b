// CSynchronizedBlockCameraCtrl: activation, framing of the player and the opponent, the phases.
#include "game/components/camera/controllers/SynchronizedBlockCameraCtrl.h"

#include <cmath>

#include "engine/items/camera/FovConversion.h"
#include "engine/items/camera/ICamera.h"
#include "engine/render/camera/RenderCamera.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/world/presets/LogicFXPreset.h"

using base::global::CRntString;
using base::global::CWeakPtr;
using base::math::CVector3D;

DEFINE_TYPE(CSynchronizedBlockCameraCtrl) {}

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
// The half angle of the horizontal framing, in radians, and its full angle in degrees.
constexpr float kHalfFovX = 0.39269909f;
constexpr float kFovX = 22.5f;
// The framed entity's box grows by these; the opponent's by its width and kOpponentY.
constexpr float kGrowX = 100.0f;
constexpr float kGrowY = 50.0f;
constexpr float kOpponentY = 50.0f;

void Grow(CVector3D& vMin, CVector3D& vMax, const CVector3D& p) {
    vMin = CVector3D(std::fmin(vMin.x, p.x), std::fmin(vMin.y, p.y), std::fmin(vMin.z, p.z));
    vMax = CVector3D(std::fmax(vMax.x, p.x), std::fmax(vMax.y, p.y), std::fmax(vMax.z, p.z));
}

}  // namespace

CSynchronizedBlockCameraCtrl::CSynchronizedBlockCameraCtrl() {
    m_iPriority = 3;
    m_bRemoveWhenCovered = true;
}

CSynchronizedBlockCameraCtrl::~CSynchronizedBlockCameraCtrl() {
    m_wpOpponent.Reset();
    m_Added.Clear();
}

float CSynchronizedBlockCameraCtrl::GetCounterWindowLeft() {
    CEntity* pPlayer = GetPlayer();
    CPlayerAttackComponent* pAttack =
        pPlayer != nullptr
            ? CPlayerAttackComponent::From(pPlayer->GetComponentOfClass(CRntString("ATTACK"), "CPlayerAttackComponent"))
            : nullptr;
    return pAttack != nullptr ? pAttack->GetCounterWindowLeft() : 0.0f;
}

void CSynchronizedBlockCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_fSafeZonePctX = 0.9f;
    m_fSafeZonePctY = 0.9f;
}

void CSynchronizedBlockCameraCtrl::AddToSafeZone(CEntity* pEntity) {
    CCameraComponent* pComponent = GetComponent();
    if (pEntity == nullptr || pComponent == nullptr) return;  // no entity, or a controller without camera component
    for (const CWeakPtr<CEntity>& held : m_Added) {
        if (held.Get() == pEntity) return;
    }
    pComponent->AddSafeZoneEntity(pEntity);
    m_Added.PushBack(CWeakPtr<CEntity>(pEntity->GetWeakRefTarget()));
}

void CSynchronizedBlockCameraCtrl::SetOpponent(CEntity* pEntity) {
    m_wpOpponent.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    CCameraComponent* pComponent = GetComponent();
    // On top Activate does not run again, so a new opponent joins the safe zone here.
    if (pComponent != nullptr && pComponent->GetTopCtrl() == this && m_bActive) AddToSafeZone(pEntity);
}

void CSynchronizedBlockCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    m_fDistance = kActivationDistance;
    m_iPhase = E_PHASE_APPROACH;
    m_bFinished = false;
    m_vActivationDir = m_vCurrentDir;
    m_vActivationPos = m_vCurrentPos;
    // Without a camera item (no device) the controller's own camera stands for it.
    if (pCamera != nullptr) {
        pCamera->GetWorldPosition(m_vActivationPos);
        if (const CVector3D* pDirection = pCamera->GetDirection()) m_vActivationDir = *pDirection;
    }
    CGameManager& game = CGameManager::Get();
    game.SetSlomo(m_fTimeScale, 0.0f);
    if (CLogicFXPreset* pPreset = game.FindLogicFXPreset(CRntString(kPresetName))) {
        m_sPreset = kPresetName;
        pPreset->m_fShakeTime = GetCounterWindowLeft();
        game.ApplyLogicFXPreset(pPreset, CVector3D(0.0f, 0.0f, 0.0f));
    } else {
        m_sPreset = "";
    }
    AddToSafeZone(m_wpOpponent.Get());
    game.SetAIEnabled(false);
    CCameraCtrl::Activate(pCamera);
}

void CSynchronizedBlockCameraCtrl::Deactivate() {
    CCameraCtrl::Deactivate();
    // The game manager destroys its camera last: then there is no game to give back to.
    CGameManager* pGame = CGameManager::GetInstancePtr();
    if (pGame != nullptr) pGame->SetSlomo(1.0f, 0.0f);
    CCameraComponent* pComponent = GetComponent();
    if (pComponent != nullptr) pComponent->SetTemporaryInterp(kHandOverInterp, kHandOverTime);
    m_fInterp = 0.0f;
    if (!m_sPreset.IsEmpty()) {
        if (pComponent != nullptr) pComponent->RemoveEffectsById(m_sPreset);
        m_sPreset = "";
    }
    for (const CWeakPtr<CEntity>& held : m_Added) {
        CEntity* pEntity = held.Get();
        if (pEntity != nullptr && pComponent != nullptr) pComponent->RemoveSafeZoneEntity(pEntity);
    }
    m_Added.Clear();
    if (pGame != nullptr) pGame->SetAIEnabled(true);
}

void CSynchronizedBlockCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // A controller not made by a camera component has nothing to frame.
    CCameraComponent* pComponent = GetComponent();
    if (pComponent == nullptr) return;  // a controller made outside a camera component has none
    CEntity* pFramed = pComponent->GetTargetEntity();
    CEntity* pOpponent = m_wpOpponent.Get();
    bool bFallback = false;
    if (pFramed == nullptr) {
        pFramed = GetPlayer();
        bFallback = pFramed == nullptr || pFramed == pOpponent;
    }
    CVector3D vCentre(0.0f, 0.0f, 0.0f);
    if (bFallback) {
        m_fDistance = kStartDistance;
    } else {
        CVector3D c = pFramed->GetPosition();
        c.y += pFramed->GetVerticalOffset();
        const CVector3D vHalf = pFramed->GetDimensions() * 0.5f;
        const CVector3D vGrow(kGrowX, kGrowY, 0.0f);
        CVector3D vMin = c - vHalf - vGrow;
        CVector3D vMax = c + vHalf + vGrow;
        if (pOpponent != nullptr) {
            const CVector3D p = pOpponent->GetPosition();
            const CVector3D d = pOpponent->GetDimensions();
            Grow(vMin, vMax, CVector3D(p.x + d.x * 0.5f + d.x, p.y + d.y * 0.5f + kOpponentY, p.z + d.z * 0.5f));
            Grow(vMin, vMax, CVector3D(p.x - d.x * 0.5f - d.x, p.y - d.y * 0.5f - kOpponentY, p.z - d.z * 0.5f));
        }
        vCentre = (vMin + vMax) * 0.5f;
        const float fAspect = engine::render::CRenderCamera::GetScreenAspect();
        const float fTanX = std::tan(kHalfFovX);
        const float fTanY =
            fAspect > 0.0f ? std::tan(engine::items::camera::HorizontalToVerticalFov(kFovX, fAspect) * kDegrees) : 0.0f;
        // A zero tangent or aspect would need an endless distance: the last one stays.
        if (fTanX > 0.0f && fTanY > 0.0f) {
            const float fHorizontal = (vMax.x - vMin.x) * 0.5f / fTanX;
            const float fVertical = (vMax.y - vMin.y) * 0.5f / fTanY;
            m_fDistance = fHorizontal > fVertical ? fHorizontal : fVertical;
        }
    }
    m_vDesiredDir = m_vActivationDir;
    m_vDesiredPos = vCentre - m_vActivationDir * m_fDistance;
    m_vDesiredPos.y = m_vActivationPos.y;
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
}

void CSynchronizedBlockCameraCtrl::Tick(float fDt) {
    CCameraCtrl::Tick(fDt);
    if (GetComponent() == nullptr) return;  // a controller made outside a camera component has none
    const float fWindow = GetCounterWindowLeft();
    m_fInterp = kTickInterp;
    if (m_iPhase == E_PHASE_ENDING) {
        m_bFinished = true;
        return;
    }
    if (m_iPhase == E_PHASE_APPROACH && (m_vDesiredPos - m_vCurrentPos).Length() < kFramedDistance)
        m_iPhase = E_PHASE_FRAMED;
    if (fWindow <= 0.0f) m_iPhase = E_PHASE_ENDING;
}
