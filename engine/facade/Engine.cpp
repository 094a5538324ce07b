// The engine facade: lifetime, frame, items, slots and render-system switches.
#include "engine/facade/Engine.h"

#include "base/file/FileManager.h"
#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/items/IItem.h"
#include "engine/items/IPlaceableItem.h"
#include "engine/items/ItemRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/model/RenderModel.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/registry/Scene.h"
#include "engine/scene/services/ISceneCamera.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/memory/MemPoolManager.h"

using engine::items::IItem;
using engine::render::CRenderSystem;
using engine::scene::CScene;
using engine::scene::CSceneSlot;
using engine::scene::sceneItems::ISceneItem;

namespace {

// The scene item of an item that owns one (flags bit 0), else null.
ISceneItem* OwnedSceneItem(IItem* pItem) {
    // The flag decides, not the pointer: an item without the bit yields null even if it could name
    // a scene item. Callers can therefore refuse a null item and a non-owning one with a single
    // test.
    if (pItem == nullptr || (pItem->GetFlags() & IItem::kOwnsSceneItem) == 0) return nullptr;
    return pItem->GetSceneItem();
}

// The scene node of an item: a placeable item's node, else its scene item;
// null for no item (a parent may be none).
ISceneItem* SceneNodeOf(IItem* pItem) {
    if (pItem == nullptr) return nullptr;
    // A placeable item's node is returned as it is, even when null; there is no fallback to its
    // scene item.
    if (auto* pPlaceable = dynamic_cast<engine::items::IPlaceableItem*>(pItem)) return pPlaceable->GetSceneNode();
    return pItem->GetSceneItem();
}

// No resource is nothing to release; at shut-down the resource manager may be gone already.
void ReleaseResource(base::res::CRes* pRes) {
    if (pRes == nullptr) return;
    if (base::res::CResManager* pManager = base::res::CResManager::GetInstancePtr()) pManager->ReleaseResource(pRes);
}

// The singleton, as the item handles see it.
engine::items::IItemEngine* EngineInstance() { return CEngine::GetInstancePtr(); }

}  // namespace

// The handles are given a function instead of a pointer, so each lookup asks for the singleton as
// it is at that moment.
CEngine::CEngine() { engine::items::IItemEngine::SetEngineSource(&EngineInstance); }

CEngine::~CEngine() {
    base::mem::Delete(m_pItemRegistry);
    m_pItemRegistry = nullptr;
    base::mem::Delete(m_pSceneManager);
    m_pSceneManager = nullptr;
    // This frees the list's nodes, not the items they point to. Those are deleted by
    // ReleasePendingItem, so Shutdown has to run before destruction.
    m_pendingReleases.Clear();
}

// ---- Lifetime and frame

void CEngine::Init() {
    CRenderSystem::Startup();
    // The render model sits above the render system and reads its cinematic switch.
    engine::render::CRenderModel::SetCinematicModeSource(&CRenderSystem::IsCinematic);
    InitWith(base::mem::New<engine::scene::CSceneManager>(base::mem::E_ALLOC_GRX));
    // InitWith has already set the ready flag, so the mode table is filled after the engine counts
    // as ready.
    EnumerateVideoModes();
    m_iDefaultVideoMode = CRenderSystem::GetDefaultDisplayModeIndex();
}

// Takes ownership of the manager. A repeated call keeps the registry it finds but runs Init again
// on both objects. A null manager is accepted: the engine still becomes ready, and the per-frame
// methods skip their scene work.
void CEngine::InitWith(engine::scene::CSceneManager* pSceneManager) {
    if (m_pItemRegistry == nullptr)
        m_pItemRegistry = base::mem::New<engine::scene::CItemRegistry>(base::mem::E_ALLOC_GRX);
    // Handing in the manager already held must not delete it, or the member would be left pointing
    // at freed memory.
    if (m_pSceneManager != pSceneManager) {
        base::mem::Delete(m_pSceneManager);
        m_pSceneManager = pSceneManager;
    }
    if (m_pItemRegistry != nullptr) m_pItemRegistry->Init();
    if (m_pSceneManager != nullptr) m_pSceneManager->Init();
    m_bReady = true;
}

// Tears down from the top: items first, while the slots and scenes they must leave still exist,
// then the scene manager, and the render system last. The ready flag drops first, so Update and
// Render do no more scene work. The registry and scene manager objects themselves stay until the
// destructor, or until InitWith replaces the manager.
void CEngine::Shutdown() {
    m_bReady = false;
    ClearItems(1);
    FlushPendingRemovals();
    if (m_pItemRegistry != nullptr) {
        // ClearItems has already flushed once; this second pass catches items marked for deletion
        // while the pending ones were being released.
        m_pItemRegistry->FlushDeletions();
        m_pItemRegistry->Clear();
    }
    if (m_pSceneManager != nullptr) m_pSceneManager->Shutdown();
    // After a bare InitWith there may be no render system, and then the memory pools are left
    // alone too. Otherwise the pools go only after the render system has been shut down and
    // destroyed.
    if (CRenderSystem* pRender = CRenderSystem::GetInstancePtr()) {
        pRender->Shutdown();
        CRenderSystem::DestroyInstance();
        qvapi::core::CMemPoolManager::DestroyInstance();
    }
}

void CEngine::Update(float dt) {
    if (s_pfnFrameObserver != nullptr) s_pfnFrameObserver("update", dt);
    if (!m_bReady) return;
    // The scale is handed over on each ready frame, so a SetTimeScale takes effect at the next
    // Update. The dt passed to the scene manager below is not scaled here.
    CRenderSystem::SetTimeScale(m_fTimeScale);
    // Pending items are checked before the slots update. One that turns inactive during this
    // frame's update therefore stays in its scene through Render and is released at the start of
    // the next Update.
    ProcessPendingRemovals();
    if (m_pSceneManager != nullptr) m_pSceneManager->Update(dt);
}

void CEngine::Render() {
    if (s_pfnFrameObserver != nullptr) s_pfnFrameObserver("render", 0.0f);
    if (m_bReady && m_pSceneManager != nullptr) m_pSceneManager->Render();
}

void CEngine::EndFrame() {
    if (s_pfnFrameObserver != nullptr) s_pfnFrameObserver("endframe", 0.0f);
    // The release step runs even when the engine is not ready, and before the present.
    CRenderSystem::ReleaseStep();
    if (m_bReady && m_pSceneManager != nullptr) m_pSceneManager->Present();
}

// ---- Display modes

int CEngine::EnumerateVideoModes() {
    // The local array and the member table have the same length, and that length is passed as the
    // limit, so every returned mode has a place in the table.
    engine::render::SDisplaySize aModes[kMaxVideoModes];
    const uint32_t uCount = CRenderSystem::EnumerateDisplayModes(aModes, kMaxVideoModes);
    for (uint32_t i = 0; i < uCount; ++i) {
        m_aVideoModes[i].iWidth = static_cast<int>(aModes[i].uWidth);
        m_aVideoModes[i].iHeight = static_cast<int>(aModes[i].uHeight);
    }
    m_iVideoModeCount = static_cast<int>(uCount);
    return m_iVideoModeCount;
}

bool CEngine::GetVideoMode(int i, int& iWidth, int& iHeight) const {
    // The index is signed, so both ends are checked. The default mode index starts at -1 and is
    // refused here, leaving the outputs untouched.
    if (i < 0 || i >= m_iVideoModeCount) return false;
    iWidth = m_aVideoModes[i].iWidth;
    iHeight = m_aVideoModes[i].iHeight;
    return true;
}

bool CEngine::SetVideoMode(int i, bool bFullScreen) {
    if (i < 0 || i >= m_iVideoModeCount) return false;
    const bool bDone = CRenderSystem::ChangeResolution(static_cast<uint32_t>(m_aVideoModes[i].iWidth),
                                                       static_cast<uint32_t>(m_aVideoModes[i].iHeight), bFullScreen);
    // Slots are refitted only after a successful change; if it fails they keep the viewports that
    // match the old size.
    if (bDone && m_pSceneManager != nullptr) {
        for (int iSlot = 0; iSlot < m_pSceneManager->GetSlotCount(); ++iSlot) {
            if (CSceneSlot* pSlot = m_pSceneManager->GetSlot(iSlot)) pSlot->FitViewport();
        }
    }
    return bDone;
}

// ---- Items
//
// Callers hand in whatever handle they hold: a null item, an item without a
// scene item or a bad slot index is answered with false, null or nothing, and
// not reported. Before Init there is no registry and no scene manager yet; the
// facade then answers as for a bad slot.

CSceneSlot* CEngine::GetSceneSlot(int i) const {
    // Operations that take a slot index come through here, so their one null check covers both a
    // bad index and a missing scene manager.
    return m_pSceneManager != nullptr ? m_pSceneManager->GetSlot(i) : nullptr;
}

bool CEngine::AddItemToSceneSlot(IItem* pItem, int iSlot) {
    if (pItem == nullptr) return false;
    // The slot is recorded before anything is checked, so the item remembers it even when false is
    // returned. RemoveItemFromScene later looks the slot up from this record.
    pItem->SetSceneSlot(iSlot);
    ISceneItem* pSceneItem = OwnedSceneItem(pItem);
    CSceneSlot* pSlot = GetSceneSlot(iSlot);
    if (pSceneItem == nullptr || pSlot == nullptr) return false;
    pSlot->AddItem(pSceneItem);
    return true;
}

bool CEngine::RemoveItemFromScene(IItem* pItem) {
    ISceneItem* pSceneItem = OwnedSceneItem(pItem);
    if (pSceneItem == nullptr) return false;
    if (CSceneSlot* pSlot = GetSceneSlot(pItem->GetSceneSlot())) pSlot->RemoveItem(pSceneItem);
    // An item whose slot has changed since still leaves the scene it is in.
    if (CScene* pScene = pSceneItem->GetScene()) pScene->RemoveItem(pSceneItem);
    // True means that the item owns a scene item, not that it was found in a slot or scene.
    return true;
}

bool CEngine::DestroyItem(IItem* pItem) {
    if (pItem == nullptr || m_pItemRegistry == nullptr) return false;
    // The result is ignored on purpose: an item that owns no scene item must still reach the
    // deletion list. The item itself stays allocated until the registry flushes that list.
    RemoveItemFromScene(pItem);
    return m_pItemRegistry->MarkForDeletion(pItem);
}

bool CEngine::DestroyItemById(uint32_t uId) {
    IItem* pItem = FindItem(uId);
    return pItem != nullptr && DestroyItem(pItem);
}

bool CEngine::ReleaseItemWhenDone(IItem* pItem) {
    ISceneItem* pSceneItem = OwnedSceneItem(pItem);
    if (pSceneItem == nullptr || m_pItemRegistry == nullptr) return false;
    // The registry has to let go first, because the pending list deletes the item itself; held by
    // both, it could be deleted twice. From here on FindItem no longer serves as a way to reach
    // the item.
    if (!m_pItemRegistry->Unregister(pItem)) return false;
    // Out of slot 0's list only: it keeps updating and drawing in its scene.
    if (CSceneSlot* pSlot = GetSceneSlot(kLevelSlot)) pSlot->RemoveFromList(pSceneItem);
    m_pendingReleases.PushBack(pItem);
    return true;
}

// Expects a non-null item whose list node has already been removed, as both callers ensure. The
// item leaves its scene before it is destroyed, so no slot is left holding its scene item.
void CEngine::ReleasePendingItem(IItem* pItem) {
    RemoveItemFromScene(pItem);
    // The resource pointer is read while the item still exists, but released only after the item
    // is deleted, so the item never outlives what it uses.
    base::res::CRes* pRes = pItem->GetResource();
    pItem->Release();
    base::mem::Delete(pItem);
    ReleaseResource(pRes);
}

// Walks the whole list and skips items still active, so a long-running one does not hold up those
// behind it. With A active and B and C finished, B and C go and A stays. An item without a scene
// item counts as finished.
void CEngine::ProcessPendingRemovals() {
    auto* pNode = m_pendingReleases.GetHead();
    while (pNode != nullptr) {
        IItem* pItem = pNode->m_value;
        ISceneItem* pSceneItem = pItem->GetSceneItem();
        if (pSceneItem != nullptr && pSceneItem->IsActive()) {
            pNode = pNode->m_pNext;
            continue;
        }
        // The successor is read before the node is removed, since the node cannot be used
        // afterwards. If releasing the last item queues another, the saved successor is already
        // null and the new item waits for the next call.
        auto* pNext = pNode->m_pNext;
        m_pendingReleases.RemoveNode(pNode);
        ReleasePendingItem(pItem);
        pNode = pNext;
    }
}

void CEngine::FlushPendingRemovals() {
    // A release may queue another item; it goes in this pass too.
    while (!m_pendingReleases.IsEmpty()) {
        IItem* pItem = m_pendingReleases.GetHead()->m_value;
        // The node goes before the release, so code run by the release sees a list that no longer
        // contains the dying item.
        m_pendingReleases.PopFront();
        ReleasePendingItem(pItem);
    }
}

void CEngine::ClearItems(int iLevel) {
    if (m_pSceneManager != nullptr) {
        for (int i = 0; i < m_pSceneManager->GetSlotCount(); ++i) {
            CSceneSlot* pSlot = m_pSceneManager->GetSlot(i);
            if (pSlot != nullptr && pSlot->GetScene() != nullptr) pSlot->GetScene()->Compact();
        }
    }
    if (m_pItemRegistry != nullptr) m_pItemRegistry->FlushDeletions();
    // Only level 4 differs. The 0 from LoadSceneIntoSlot and the 1 from Shutdown do the same work
    // here.
    if (iLevel == kClearLevelRelease) CRenderSystem::ReleaseStep();
}

bool CEngine::AttachItem(IItem* pChild, IItem* pParent) {
    if (pChild == nullptr || m_pSceneManager == nullptr) return false;
    ISceneItem* pChildNode = SceneNodeOf(pChild);
    ISceneItem* pParentNode = SceneNodeOf(pParent);
    // The check needs both nodes. With no parent it is skipped, and the null parent goes on to
    // AttachNode, whose answer is returned.
    if (pChildNode != nullptr && pParentNode != nullptr && pChildNode->IsChildOf(pParentNode)) return false;
    return m_pSceneManager->AttachNode(pChildNode, pParentNode);
}

bool CEngine::DetachItem(IItem* pItem) {
    if (pItem == nullptr || m_pSceneManager == nullptr) return false;
    return m_pSceneManager->DetachNode(SceneNodeOf(pItem));
}

bool CEngine::DetachChildren(IItem* pItem) {
    if (pItem == nullptr || m_pSceneManager == nullptr) return false;
    return m_pSceneManager->DetachChildren(SceneNodeOf(pItem));
}

uint32_t CEngine::TakeNextItemId() { return m_pItemRegistry != nullptr ? m_pItemRegistry->TakeNextId() : 0; }

bool CEngine::FinishItemCreation(IItem* pItem, const char* pPath) {
    PROJECT_ASSERT_MSG(pItem != nullptr, "the creators hand in the handle they made");
    pItem->Init();
    base::res::CRes* pRes = nullptr;
    if (pPath != nullptr)
        pRes = base::res::CResManager::GetInstance()->GetResource(
            base::global::CStrId(pPath), base::res::E_RES_KIND_RENDER, static_cast<uint32_t>(pItem->GetResourceType()),
            nullptr);
    // This runs for a null resource too, so an item's SetResource is called exactly once here,
    // with or without a path.
    pItem->SetResource(pRes);
    // Registration comes last, so a lookup by id cannot return an item that has not yet had its
    // Init and its resource. On false the item is not deleted here; the creator still holds it.
    return m_pItemRegistry != nullptr && m_pItemRegistry->Register(pItem);
}

IItem* CEngine::FindItem(uint32_t uId) const {
    return m_pItemRegistry != nullptr ? m_pItemRegistry->Find(uId) : nullptr;
}

// ---- Scene slots

void CEngine::LoadSceneIntoSlot(int i, const char* pPrefix, const char* pLevel, const char* pScenario, bool bFlag) {
    CSceneSlot* pSlot = GetSceneSlot(i);
    if (pSlot == nullptr) return;
    // A scene shown already goes first, with its items, as when the slot is unloaded.
    if (pSlot->GetScene() != nullptr) UnloadSceneSlot(i);
    ClearItems(0);
    // When the load yields no scene, the slot stays empty, because the previous scene is already
    // gone.
    if (CScene* pScene = pSlot->LoadLevelScene(pPrefix, pLevel, pScenario, bFlag)) pSlot->SetScene(pScene);
}

void CEngine::UnloadSceneSlot(int i) {
    CSceneSlot* pSlot = GetSceneSlot(i);
    if (pSlot == nullptr) return;
    // Pending items may still have scene items in the scene about to be destroyed, so they are
    // released first. The flush covers the whole list: finishing effects in other slots end here
    // as well.
    FlushPendingRemovals();
    if (CScene* pScene = pSlot->GetScene()) {
        // The slot lets go of the scene before it is destroyed, so it does not point at a dead
        // scene in between.
        pSlot->SetScene(nullptr);
        pSlot->DestroyScene(pScene);
    }
    // The level lists are cleared even when the slot had no scene, though not for a bad index.
    CRenderSystem::ClearLevelLists();
}

void CEngine::AddLightSetToSceneSlot(int i, const char* pPath, TLightTable& lights) {
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->AddLightSet(pPath, lights);
}

void CEngine::EnableSceneUpdate(int i, bool bEnable) {
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->SetUpdateEnabled(bEnable);
}

void CEngine::EnableSceneDraw(int i, bool bEnable) {
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->SetDrawEnabled(bEnable);
}

bool CEngine::IsSceneUpdateEnabled() const {
    CSceneSlot* pSlot = GetSceneSlot(kLevelSlot);
    return pSlot != nullptr && pSlot->IsUpdateEnabled();
}

void CEngine::SetSceneSlotViewport(int i, const d3d9::D3DVIEWPORT9& viewport) {
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->SetViewport(viewport);
}

void CEngine::GetSceneSlotViewport(int i, d3d9::D3DVIEWPORT9& out) const {
    // For a bad slot nothing is written, so the caller should fill out beforehand if it reads it
    // regardless.
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->GetViewport(out);
}

bool CEngine::GetSceneSlotSize(int i, int& iWidth, int& iHeight) const {
    CSceneSlot* pSlot = GetSceneSlot(i);
    if (pSlot == nullptr) return false;
    iWidth = static_cast<int>(pSlot->GetViewport().Width);
    iHeight = static_cast<int>(pSlot->GetViewport().Height);
    return true;
}

void CEngine::SetSceneSlotColorClear(int i, bool bClear) {
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->SetColorClear(bClear);
}

void CEngine::SetSceneSlotOption(int i, base::global::CStrId key, const float value[4]) {
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->SetOption(key, value);
}

bool CEngine::IsActiveCamera(IItem* pCamera, int i) const {
    CSceneSlot* pSlot = GetSceneSlot(i);
    if (pCamera == nullptr || pSlot == nullptr) return false;
    // The first test matters: with no camera in the slot and a handle without a scene item,
    // comparing null with null would otherwise report an active camera.
    return pSlot->GetCamera() != nullptr && pSlot->GetCamera() == pCamera->GetSceneItem();
}

void CEngine::SetActiveCamera(IItem* pCamera, int i) {
    // A null handle clears the slot's camera; WorldToScreen then leaves its outputs alone.
    if (CSceneSlot* pSlot = GetSceneSlot(i)) pSlot->SetCamera(pCamera != nullptr ? pCamera->GetSceneItem() : nullptr);
}

void CEngine::EnableCulling(bool bEnable) {
    if (CSceneSlot* pSlot = GetSceneSlot(kLevelSlot)) pSlot->SetCulling(bEnable);
    // The render system's switch is set even when there is no level slot to change.
    CRenderSystem::SetCullingEnabled(bEnable);
}

void CEngine::SetLevelSceneHidden(bool bHidden) {
    if (CSceneSlot* pSlot = GetSceneSlot(kLevelSlot)) pSlot->SetAllHidden(bHidden);
}

bool CEngine::SetSceneItemHiddenByName(const char* pName, bool bHidden) {
    CSceneSlot* pSlot = GetSceneSlot(kLevelSlot);
    return pSlot != nullptr && pSlot->SetItemHiddenByName(pName, bHidden);
}

void CEngine::EnableDefaultLight(bool bEnable) {
    if (m_pSceneManager == nullptr) return;
    if (ISceneItem* pLight = m_pSceneManager->GetDefaultLight()) pLight->SetVisible(bEnable);
}

bool CEngine::IsDefaultLightEnabled() const {
    if (m_pSceneManager == nullptr) return false;
    ISceneItem* pLight = m_pSceneManager->GetDefaultLight();
    return pLight != nullptr && pLight->IsVisible();
}

// Projects through the level slot's viewport and camera. Each early return leaves x and y as the
// caller set them, so a caller that must tell success from failure has to preset recognisable
// values.
void CEngine::WorldToScreen(const base::math::CVector3D& point, int& iX, int& iY) const {
    if (!m_bReady) return;
    CSceneSlot* pSlot = GetSceneSlot(kLevelSlot);
    d3d9::D3DVIEWPORT9 viewport;
    if (pSlot != nullptr) viewport = pSlot->GetViewport();
    // Without a camera, or with a slot camera that is no scene camera, x and y stay as they are.
    ISceneItem* pCamera = pSlot != nullptr ? pSlot->GetCamera() : nullptr;
    if (pCamera == nullptr) return;
    auto* pSceneCamera = static_cast<engine::scene::services::ISceneCamera*>(
        pCamera->GetInterface(engine::scene::services::ISceneCamera::kInterfaceName));
    if (pSceneCamera == nullptr) return;
    engine::render::SRenderViewport renderViewport;
    renderViewport.uX = viewport.X;
    renderViewport.uY = viewport.Y;
    renderViewport.uWidth = viewport.Width;
    renderViewport.uHeight = viewport.Height;
    renderViewport.fMinDepth = viewport.MinZ;
    renderViewport.fMaxDepth = viewport.MaxZ;
    // The projection works on temporaries, copied back only on success, so a failed one cannot
    // leave the caller with half a result.
    int32_t iOutX = iX;
    int32_t iOutY = iY;
    if (CRenderSystem::Project(pSceneCamera->GetRenderItem(), renderViewport, point, iOutX, iOutY)) {
        iX = iOutX;
        iY = iOutY;
    }
}

// ---- Render-system switches

void CEngine::SetLoadingScreen(bool bOn) {
    // The facade's copy is updated even while a render system exists, but IsLoadingScreenActive
    // reads it only when there is none.
    m_bLoadingScreen = bOn;
    if (CRenderSystem::GetInstancePtr() != nullptr) CRenderSystem::ShowLoadingScreen(bOn);
}

// Without a render system (tests that never start one) the facade keeps the switch itself.
bool CEngine::IsLoadingScreenActive() const {
    if (CRenderSystem::GetInstancePtr() != nullptr) return CRenderSystem::IsLoadingScreen();
    return m_bLoadingScreen;
}

void CEngine::InstallLoadingHook() {
    // Installs the hook as set at this moment, so SetLoadingHook has to come first; until then the
    // pointer is null.
    if (m_pSceneManager != nullptr) m_pSceneManager->SetPreDrawHook(m_pfnLoadingHook);
}

void CEngine::ResetLoadingCallback() { CRenderSystem::ResetSecondLoadingCallback(); }

void CEngine::SetCinematicMode(bool bOn) { CRenderSystem::SetCinematic(bOn); }

bool CEngine::IsCinematicMode() const { return CRenderSystem::IsCinematic(); }

void CEngine::SetRenderParam(base::global::CStrId name, float fValue) { CRenderSystem::SetParam(name.CStr(), fValue); }

bool CEngine::GetCompositeLights(float& fOut) const { return CRenderSystem::GetCompositeLights(fOut); }

void CEngine::GetVersion(char& cSuffix, int& iMajor, int& iMinor, int& iBuild) const {
    // The version is fixed; the render system reports the same without needing to exist.
    cSuffix = ' ';
    iMajor = 1;
    iMinor = 0;
    iBuild = static_cast<int>(CRenderSystem::kEngineBuild);
    uint32_t uBuild = 0, uMinor = 0, uMajor = 0;
    char cLetter = ' ';
    // The fixed values above stand unless this call succeeds, and then all four are replaced
    // together.
    if (CRenderSystem::GetVersion(&uBuild, &cLetter, &uMinor, &uMajor)) {
        cSuffix = cLetter;
        iMajor = static_cast<int>(uMajor);
        iMinor = static_cast<int>(uMinor);
        iBuild = static_cast<int>(uBuild);
    }
}

void CEngine::DebugDrawPoint(const base::math::CVector3D&, uint32_t) {}

void CEngine::DebugDrawLines(const base::math::CVector3D*, int, uint32_t) {}

void CEngine::LoadFxTexturePack() {
    // Checking first means a missing pack is passed over without a resource request.
    if (!base::file::CFileManager::GetInstance()->FileExists(base::file::CPath(kFxTexturePack))) return;
    // The returned resource is dropped and no matching release is made here, which is what keeps
    // the pack loaded.
    base::res::CResManager::GetInstance()->GetResource(base::global::CStrId(kFxTexturePack),
                                                       base::res::E_RES_KIND_RENDER,
                                                       static_cast<uint32_t>(IItem::kDefaultResourceType), nullptr);
}

// Called for its effect alone; the instance is not used.
void CEngine::EnsureResourceManager() { base::res::CResManager::GetInstance(); }
