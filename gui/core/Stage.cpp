// The stage's slot, blend and camera.
#include "gui/core/Stage.h"

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/Camera.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "engine/scene/manager/SceneManager.h"

using base::math::CVector3D;

namespace GUI {

// Ties an engine scene slot to the lifetime of a stage: construction empties the slot, then makes
// a camera in it and activates that camera; destruction undoes this and unloads the slot. The
// enabled flag, blend and override are merely stored by their setters, so ApplySceneBlend has to
// run after a change before the engine sees it.
CStage::CStage(const base::global::CRntString& sName, int32_t iSceneSlot) : m_sName(sName), m_iSceneSlot(iSceneSlot) {
    PROJECT_ASSERT(iSceneSlot >= 0 && iSceneSlot < engine::scene::CSceneManager::kSlotCount);
    ResetScene();
    CreateCamera();
    ApplyCamera();
}

CStage::~CStage() {
    CEngine* pEngine = CEngine::GetInstance();
    if (m_bOwnsCamera && m_pCamera != nullptr) {
        // Deactivated before it is destroyed, so the slot is not left with a dead camera; another
        // camera active there stays.
        if (pEngine->IsActiveCamera(m_pCamera, m_iSceneSlot)) pEngine->SetActiveCamera(nullptr, m_iSceneSlot);
        pEngine->DestroyItem(m_pCamera);
    }
    m_pCamera = nullptr;
    m_bOwnsCamera = false;
    pEngine->UnloadSceneSlot(m_iSceneSlot);
}

void CStage::ResetScene() {
    CEngine* pEngine = CEngine::GetInstance();
    pEngine->UnloadSceneSlot(m_iSceneSlot);
    // No level: an empty scene.
    pEngine->LoadSceneIntoSlot(m_iSceneSlot, nullptr, nullptr, nullptr, false);
}

void CStage::CreateCamera() {
    CEngine* pEngine = CEngine::GetInstance();
    m_pCamera = pEngine->CreateCamera();
    // None before the engine's registry exists or when memory ran out: the slot keeps no camera.
    if (m_pCamera == nullptr) return;
    pEngine->AddItemToSceneSlot(m_pCamera, m_iSceneSlot);
    m_pCamera->Setup(kCameraFov, kCameraNear, kCameraFar, CVector3D());
    m_pCamera->SetDirection(CVector3D(0.0f, 0.0f, -1.0f));
    m_pCamera->SetFocusDistance(kCameraDistance);
    m_pCamera->SetVisible(true);
    // Set last, so a failed creation leaves it false and the destructor has nothing to destroy.
    m_bOwnsCamera = true;
}

void CStage::ApplyCamera() {
    // A stage whose camera could not be made leaves the slot's camera alone.
    if (m_pCamera == nullptr) return;
    CEngine::GetInstance()->SetActiveCamera(m_pCamera, m_iSceneSlot);
}

void CStage::ApplySceneBlend() {
    const float fBlend = GetEffectiveBlend();
    // The option takes four floats; the blend travels in the first.
    const float afValue[4] = {fBlend, 0.0f, 0.0f, 0.0f};
    CEngine* pEngine = CEngine::GetInstance();
    pEngine->SetSceneSlotOption(m_iSceneSlot, engine::render::services::PostprocessParamNames.sceneBlend, afValue);
    // With blend 1 and override 0 the effective blend is 0, so an enabled stage is still neither
    // drawn nor updated.
    const bool bActive = m_bEnabled && fBlend > 0.0f;
    pEngine->EnableSceneDraw(m_iSceneSlot, bActive);
    pEngine->EnableSceneUpdate(m_iSceneSlot, bActive);
}

}  // namespace GUI
