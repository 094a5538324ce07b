// A scene slot: its scene, items, camera, viewport and drawing.
#include "engine/scene/manager/SceneSlot.h"

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/lights/SceneLight.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/registry/ISceneDrawService.h"
#include "engine/scene/registry/Scene.h"
#include "engine/scene/services/ISceneCamera.h"
#include "window/ScreenSizes.h"

using engine::scene::sceneItems::ISceneItem;
using engine::scene::services::ISceneCamera;
using engine::scene::services::ISceneDrawService;

namespace engine::scene {

// Ties one scene to a camera, a viewport and the draw service that renders it. The camera, the
// culling switch and the slot's items are remembered here, so SetScene can take the items out of
// the old scene and set up the next one alike. Update and Render act only with a scene bound and
// their switch on. Destroying a slot leaves its scene alive; DestroyScene is what deletes a scene,
// along with the items still in it.
CSceneSlot::CSceneSlot(int iIndex, int iCapacity, ISceneDrawService* pService)
    : m_iIndex(iIndex),
      m_pDrawService(pService),
      m_items(kItemCapacity, kItemGrowBy),
      m_iOrganizerKind(pService != nullptr ? pService->GetOrganizerKind() : CScene::E_ORGANIZER_HUD),
      m_iCapacity(iCapacity) {
    FitViewport();
}

CSceneSlot::~CSceneSlot() {
    // The scene is cut loose, not deleted; one that has since gone to another slot keeps that
    // owner.
    if (m_pScene != nullptr && m_pScene->GetOwner() == this) m_pScene->SetOwner(nullptr);
    m_pScene = nullptr;
}

void CSceneSlot::FitViewport() {
    const uint32_t uWidth = GetOutputWidth();
    const uint32_t uHeight = GetOutputHeight();
    const float fArea = GetAreaAspectRatio();
    // Before the screen sizes are known the whole output is taken.
    if (fArea <= 0.0f || uHeight == 0) {
        m_viewport.X = 0;
        m_viewport.Y = 0;
        m_viewport.Width = uWidth;
        m_viewport.Height = uHeight;
        return;
    }
    const float fOutput = static_cast<float>(uWidth) / static_cast<float>(uHeight);
    // The output is wider than the area: full height, with bars left and right. For 1920 x 1080
    // and a ratio of 1.25 the width is 1350 and X is (1920 - 1350) / 2 = 285.
    if (fOutput > fArea) {
        m_viewport.Height = uHeight;
        m_viewport.Width = static_cast<uint32_t>(static_cast<float>(uHeight) * fArea);
        m_viewport.X = (uWidth - m_viewport.Width) >> 1;
        m_viewport.Y = 0;
    } else {
        // The output is equally wide or narrower: full width, with any bars above and below. For
        // 1280 x 1024 and a ratio of 2 the height is 640 and Y is 192.
        m_viewport.Width = uWidth;
        m_viewport.Height = static_cast<uint32_t>(static_cast<float>(uWidth) / fArea);
        m_viewport.X = 0;
        m_viewport.Y = (uHeight - m_viewport.Height) >> 1;
    }
}

void CSceneSlot::SetScene(CScene* pScene) {
    // The old scene gives back what the slot put in, so the same items can join the next scene. It
    // is not deleted here; that takes a call to DestroyScene.
    if (m_pScene != nullptr) {
        if (m_pPermanentItem1 != nullptr) m_pScene->RemoveItem(m_pPermanentItem1);
        if (m_pPermanentItem2 != nullptr) m_pScene->RemoveItem(m_pPermanentItem2);
        for (ISceneItem* pItem : m_items) m_pScene->RemoveItem(pItem);
        m_pScene->SetCamera(nullptr);
        m_pScene->SetOwner(nullptr);
    }
    m_pScene = pScene;
    // No scene: the slot shows nothing.
    if (pScene == nullptr) return;
    pScene->SetOwner(this);
    pScene->SetCamera(m_pCamera);
    pScene->SetCulling(m_bCulling);
    for (ISceneItem* pItem : m_items) pScene->AddItem(pItem);
    for (ISceneItem* pItem : {m_pPermanentItem1, m_pPermanentItem2}) {
        if (pItem == nullptr) continue;
        pScene->AddItem(pItem);
        // Not updated with the scene; its bound follows its placement once.
        pItem->SetUpdatable(false);
        pItem->OnTransformUpdated(0.0f);
    }
}

void CSceneSlot::DestroyScene(CScene*& pScene) {
    if (m_pResource != nullptr) {
        // At shut-down the resource manager may be gone already.
        if (base::res::CResManager* pManager = base::res::CResManager::GetInstancePtr())
            pManager->ReleaseResource(m_pResource);
        m_pResource = nullptr;
    }
    // A slot may have no scene to destroy.
    if (pScene == nullptr) return;
    // Drops the slot's own pointer before the scene dies; Shutdown has unbound the scene already,
    // so there the test fails.
    if (pScene == m_pScene) m_pScene = nullptr;
    pScene->SetOwner(nullptr);
    pScene->SetAllHidden(false);
    CSceneManager::FSceneItemsDeleter deleter(CSceneManager::GetCurrent());
    pScene->ForEach(deleter);
    // Has to follow the walk, which reaches the items through the scene.
    pScene->Clear();
    base::mem::Delete(pScene);
    pScene = nullptr;
}

void CSceneSlot::SetCamera(ISceneItem* pCamera) {
    m_pCamera = pCamera;
    ApplyCameraAspect();
    if (m_pScene != nullptr) m_pScene->SetCamera(pCamera);
}

void CSceneSlot::ApplyCameraAspect() {
    // A zero height would be a division by zero below. An item without the camera interface is
    // left alone.
    if (m_pCamera == nullptr || m_viewport.Height == 0) return;
    auto* pCamera = static_cast<ISceneCamera*>(m_pCamera->GetInterface(ISceneCamera::kInterfaceName));
    if (pCamera != nullptr) pCamera->SetAspect(GetWidth() / GetHeight());
}

void CSceneSlot::AddItem(ISceneItem* pItem) {
    // Kept in the slot's list as well, so the item follows the slot into later scenes.
    m_items.PushBack(pItem);
    if (m_pScene != nullptr) m_pScene->AddItem(pItem);
}

void CSceneSlot::RemoveItem(ISceneItem* pItem) {
    m_items.RemoveValue(pItem);
    if (m_pScene != nullptr) m_pScene->RemoveItem(pItem);
}

// The bound scene keeps the item; only later scenes go without it.
void CSceneSlot::RemoveFromList(ISceneItem* pItem) { m_items.RemoveValue(pItem); }

void CSceneSlot::SetViewport(const d3d9::D3DVIEWPORT9& viewport) {
    m_viewport = viewport;
    ApplyCameraAspect();
}

void CSceneSlot::SetColorClear(bool bClear) {
    m_bClearColor = bClear;
    // Depth clearing goes on whatever is passed: with false a slot keeps the colours below it but
    // still asks for fresh depth.
    m_bClearDepth = true;
}

void CSceneSlot::SetCulling(bool bCulling) {
    m_bCulling = bCulling;
    if (m_pScene != nullptr) m_pScene->SetCulling(bCulling);
}

void CSceneSlot::SetAllHidden(bool bHidden) {
    if (m_pScene != nullptr) m_pScene->SetAllHidden(bHidden);
    // The permanent items stay shown, whatever the scene was told.
    if (m_pPermanentItem1 != nullptr) m_pPermanentItem1->SetHidden(false);
    if (m_pPermanentItem2 != nullptr) m_pPermanentItem2->SetHidden(false);
}

bool CSceneSlot::SetItemHiddenByName(const char* pName, bool bHidden) {
    return m_pScene != nullptr && m_pScene->SetItemHiddenByName(pName, bHidden);
}

void CSceneSlot::SetOption(base::global::CStrId key, const float value[4]) {
    if (m_pDrawService != nullptr) m_pDrawService->SetOption(key, value);
}

void CSceneSlot::SetDefaultLight(ISceneItem* pLight) {
    m_pPermanentItem1 = pLight;
    m_pPermanentItem2 = nullptr;
}

ISceneItem* CSceneSlot::GetPermanentItem(int iIndex) const {
    if (iIndex == 0) return m_pPermanentItem1;
    if (iIndex == 1) return m_pPermanentItem2;
    return nullptr;
}

void CSceneSlot::Update(float dt) {
    if (m_pScene != nullptr && m_bUpdateEnabled) m_pScene->Update(dt);
}

void CSceneSlot::Render() {
    if (m_pScene != nullptr && m_bDrawEnabled)
        m_pScene->Draw(m_pDrawService, m_viewport, m_bClearColor, m_bClearDepth, m_clearColor);
}

bool CSceneSlot::HidesEarlierSlots() {
    // A scene without a camera draws nothing.
    if (m_pScene == nullptr || !m_bDrawEnabled || m_pDrawService == nullptr || m_pScene->GetCamera() == nullptr)
        return false;
    // The whole output, from its corner.
    if (m_viewport.X != 0 || m_viewport.Y != 0 || m_viewport.Width < GetOutputWidth() ||
        m_viewport.Height < GetOutputHeight())
        return false;
    // HidesEarlierDraws takes no camera, so the service has to be given the scene's one first.
    m_pDrawService->SetCamera(m_pScene->GetCamera());
    return m_pDrawService->HidesEarlierDraws(m_pScene->GetOrganizer(), m_viewport, m_pScene->IsCullingEnabled(),
                                             m_bClearColor);
}

void CSceneSlot::AddLightSet(const char* pPath, TLightTable& lights) {
    // LoadLightSet empties the table first; without a current manager the table is used as it
    // came.
    if (CSceneManager* pManager = CSceneManager::GetCurrent()) pManager->LoadLightSet(pPath, lights);
    // Without a scene the lights stay in the caller's table only.
    if (m_pScene == nullptr) return;
    for (auto* e = lights.GetHead(); e != nullptr; e = e->GetNext()) {
        sceneItems::CSceneLight* pLight = e->GetValue();
        if (pLight == nullptr) continue;
        pLight->SetScene(m_pScene);
        pLight->SetLightFlag(false);
        pLight->SetLightMask(kLightSetMask);
        // Added to the scene but not to m_items: SetScene does not carry these lights over to the
        // next scene.
        m_pScene->AddItem(pLight);
        pLight->SetUpdatable(true);
        // A zero step brings the light up to date with its placement before the first Update.
        pLight->OnTransformUpdated(0.0f);
    }
}

}  // namespace engine::scene
