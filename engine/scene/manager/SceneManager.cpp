// The scene manager: slots, draw order, frame and loading-screen drawing.
#include "engine/scene/manager/SceneManager.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/facade/FrameCapture.h"
#include "engine/render/lights/IRenderLightDirectional.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/items/ItemPlacement.h"
#include "engine/scene/lights/SceneLightDirectional.h"
#include "engine/scene/organizer/ISceneOrganizer.h"
#include "engine/scene/registry/Scene.h"
#include "engine/scene/services/BasicHUDDrawService.h"
#include "engine/scene/services/BasicSceneDrawService.h"
#include "engine/scene/services/LoadScreenDrawService.h"

using engine::render::CRenderSystem;
using engine::scene::sceneItems::ISceneItem;
using engine::scene::services::ISceneDrawService;

namespace engine::scene {

namespace {

// Runs eight scene slots, each drawn by the service of the same index. Construction makes the
// services, then Build makes the slots from a table; Init starts the services, hooks up the
// loading screen and makes the default light; a frame is made of Update, Render and Present.
// Loading frames take another way in: a plain callback finds the manager through this static
// pointer and draws slots 4 and 5 itself. Shutdown has to run before the destructor, which deletes
// slots and services but neither the scenes nor the default light.
CSceneManager* s_pCurrent = nullptr;

// The render system's loading frames draw the loading slots through this.
void DrawLoadingSlots() { CSceneManager::DrawLoadingScreen(); }

// Per slot: organizer capacity, draw and update, culling, colour clearing.
struct SSlotSetup {
    int iCapacity;
    // Goes to both the draw and the update switch. The loading slots start off because
    // DrawLoadingScreen switches them on just for its own pass; slot 3 starts off too, although it
    // has a place in the draw order.
    bool bEnabled;
    bool bCulling;
    bool bClearColor;
};
// The index is the slot number. Only slot 0 clears colour, so the layers drawn after it keep its
// picture underneath.
constexpr SSlotSetup kSlotSetups[CSceneManager::kSlotCount] = {
    {2048, true, true, true},    // 0: level scene
    {2048, true, false, false},  // 1: HUD layer
    {2048, true, false, false},  // 2: HUD layer, drawn last
    {512, false, true, false},   // 3: second 3-D scene
    {64, false, false, false},   // 4: loading screen
    {64, false, false, false},   // 5: loading screen
    {64, true, false, false},    // 6: HUD layer
    {2048, true, false, false},  // 7: HUD layer
};

// Unlinked from parent and children, deactivated, its resource released, deleted.
void DestroySceneItem(ISceneItem* pItem) {
    PROJECT_ASSERT_MSG(pItem != nullptr, "the scenes and slots delete only items they hold");
    // Links go first, so neither the parent nor a child is left pointing at a deleted item; the
    // children live on without it.
    engine::items::DetachSceneNode(pItem);
    engine::items::DetachSceneChildren(pItem);
    pItem->Deactivate();
    if (base::res::CRes* pRes = pItem->GetResource()) {
        // At shut-down the resource manager may be gone already.
        if (base::res::CResManager* pManager = base::res::CResManager::GetInstancePtr())
            pManager->ReleaseResource(pRes);
    }
    base::mem::Delete(pItem);
}

// Init and Shutdown order of the services, by slot.
constexpr int kServiceOrder[CSceneManager::kSlotCount] = {4, 5, 2, 6, 7, 1, 0, 3};

}  // namespace

void CSceneManager::FSceneItemsDeleter::Call(ISceneItem* pItem) {
    // A scene can be destroyed when no manager is current; its items then go straight to the
    // shared routine, which DeleteSceneItem also ends in.
    if (m_pManager != nullptr) m_pManager->DeleteSceneItem(pItem);
    else DestroySceneItem(pItem);
}

CSceneManager::CSceneManager() : m_slots(kSlotCount, 8), m_drawOrder(kDrawOrderCount, 6) {
    using namespace engine::scene::services;
    // All services must be in place before Build, as a slot takes its service in the constructor
    // and asks it for the organizer kind.
    m_apDrawServices[0] = base::mem::New<CBasicSceneDrawService>(base::mem::E_ALLOC_GRX);
    m_apDrawServices[1] = base::mem::New<CBasicHUDDrawService>(base::mem::E_ALLOC_GRX, 1);
    m_apDrawServices[2] = base::mem::New<CBasicHUDDrawService>(base::mem::E_ALLOC_GRX, 0);
    m_apDrawServices[3] = base::mem::New<CBasicSceneDrawService>(base::mem::E_ALLOC_GRX);
    m_apDrawServices[4] = base::mem::New<CLoadScreenDrawService>(base::mem::E_ALLOC_GRX, 0);
    m_apDrawServices[5] = base::mem::New<CLoadScreenDrawService>(base::mem::E_ALLOC_GRX, 1);
    m_apDrawServices[6] = base::mem::New<CBasicHUDDrawService>(base::mem::E_ALLOC_GRX, 0);
    m_apDrawServices[7] = base::mem::New<CBasicHUDDrawService>(base::mem::E_ALLOC_GRX, 0);
    Build();
}

CSceneManager::CSceneManager(ISceneDrawService* (&apServices)[kSlotCount])
    : m_slots(kSlotCount, 8), m_drawOrder(kDrawOrderCount, 6) {
    for (int i = 0; i < kSlotCount; ++i) m_apDrawServices[i] = apServices[i];
    Build();
}

void CSceneManager::Build() {
    s_pCurrent = this;
    for (int i = 0; i < kSlotCount; ++i) {
        const SSlotSetup& setup = kSlotSetups[i];
        CSceneSlot* pSlot = base::mem::New<CSceneSlot>(base::mem::E_ALLOC_GRX, i, setup.iCapacity, m_apDrawServices[i]);
        if (pSlot != nullptr) {
            pSlot->SetDrawEnabled(setup.bEnabled);
            pSlot->SetUpdateEnabled(setup.bEnabled);
            pSlot->SetCulling(setup.bCulling);
            pSlot->SetColorClear(setup.bClearColor);
        }
        // A slot that could not be made is still pushed, as null: position i has to stay slot i.
        // That is why users of GetSlot test the result even for a good index.
        m_slots.PushBack(pSlot);
    }
    for (int iSlot : kDrawOrder) m_drawOrder.PushBack(iSlot);
}

CSceneManager::~CSceneManager() {
    // Slots hold plain pointers to the services, so they go first.
    for (CSceneSlot* pSlot : m_slots) base::mem::Delete(pSlot);
    m_slots.Resize(0);
    for (ISceneDrawService*& pService : m_apDrawServices) {
        base::mem::Delete(pService);
        pService = nullptr;
    }
    // A manager made later has already taken over the pointer, and then it must stay.
    if (s_pCurrent == this) s_pCurrent = nullptr;
}

CSceneManager* CSceneManager::GetCurrent() { return s_pCurrent; }

CSceneSlot* CSceneManager::GetSlot(int iIndex) const {
    if (iIndex < 0 || uint32_t(iIndex) >= m_slots.GetCount()) return nullptr;
    return m_slots[uint32_t(iIndex)];
}

ISceneDrawService* CSceneManager::GetDrawService(int iSlot) const {
    if (iSlot < 0 || iSlot >= kSlotCount) return nullptr;
    return m_apDrawServices[iSlot];
}

void CSceneManager::Init() {
    // The list names every slot index once, so no service is started twice or left out; Shutdown
    // walks it in the same direction, not reversed.
    for (int iSlot : kServiceOrder) {
        if (m_apDrawServices[iSlot] != nullptr) m_apDrawServices[iSlot]->Init();
    }
    CRenderSystem::SetSceneLoadingDraw(&DrawLoadingSlots);
    CRenderSystem::UseSceneLoadingDraw();
    CreateDefaultLight();
}

void CSceneManager::CreateDefaultLight() {
    if (m_pDefaultLight != nullptr) return;
    const base::global::CStrId name(kDefaultLightName);
    auto* pLight = base::mem::New<sceneItems::CSceneLightDirectional>(base::mem::E_ALLOC_GRX, name);
    PROJECT_GUARD(pLight != nullptr, "scene");
    pLight->Activate();
    pLight->SetVisible(true);
    pLight->SetName(name);
    pLight->AddLightMaskBit(0);
    pLight->SetFactor(1.0f);
    pLight->SetColor1(engine::spatial::CColor(0.17f, 0.17f, 0.2f, 1.0f).GetClamped());
    pLight->SetColor2(engine::spatial::CColor(0.15f, 0.15f, 0.15f, 1.0f));
    pLight->SetColor0(engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f));
    if (engine::render::IRenderLightDirectional* pRender = pLight->GetRenderLightDirectional())
        pRender->SetDirection(base::math::CVector3D(0.0f, -1.0f, -1.0f));
    pLight->SetLightFlag(true);
    m_pDefaultLight = pLight;
    // The slot only stores the light here. A scene receives it when it is next bound with
    // SetScene.
    if (CSceneSlot* pSlot = GetSlot(0)) pSlot->SetDefaultLight(pLight);
}

void CSceneManager::Shutdown() {
    // The loading thread stops drawing these slots before they go.
    CRenderSystem::SetSceneLoadingDraw(nullptr);
    CRenderSystem::UseSceneLoadingDraw();
    for (CSceneSlot* pSlot : m_slots) {
        if (pSlot == nullptr) continue;
        CScene* pScene = pSlot->GetScene();
        // Unbinding first takes the slot's own items and the default light out of the scene,
        // because DestroyScene deletes whatever its walk still finds there.
        pSlot->SetScene(nullptr);
        pSlot->DestroyScene(pScene);
    }
    for (int iSlot : kServiceOrder) {
        if (m_apDrawServices[iSlot] != nullptr) m_apDrawServices[iSlot]->Shutdown();
    }
    if (m_pDefaultLight != nullptr) {
        // The slot lets go before the delete, or its next SetScene would add a dead light.
        if (CSceneSlot* pSlot = GetSlot(0)) pSlot->SetDefaultLight(nullptr);
        ISceneItem* pLight = m_pDefaultLight;
        m_pDefaultLight = nullptr;
        DeleteSceneItem(pLight);
    }
}

void CSceneManager::Update(float dt) {
    if (dt < kMinUpdateTime) return;
    for (int iSlot : m_drawOrder) {
        if (CSceneSlot* pSlot = GetSlot(iSlot)) pSlot->Update(dt);
    }
}

void CSceneManager::Render() {
    CRenderSystem::BeginFrame();
    // A slot that clears the whole frame before it draws hides every slot drawn
    // before it: those are not drawn (the intro's splashes clear it).
    uint32_t uFirst = 0;
    // Searches from the last drawn slot back to position 1; position 0 has nothing before it to
    // hide. With the order 0, 1, 3, 6, 7, 2, a hiding slot 6 gives uFirst = 3, and only slots 6, 7
    // and 2 are drawn.
    for (uint32_t i = m_drawOrder.GetCount(); i-- > 1;) {
        CSceneSlot* pSlot = GetSlot(m_drawOrder[i]);
        if (pSlot != nullptr && pSlot->HidesEarlierSlots()) {
            uFirst = i;
            break;
        }
    }
    bool bAny = false;
    uint32_t uLeft = 0, uTop = 0, uRight = 0, uBottom = 0;
    for (uint32_t i = uFirst; i < m_drawOrder.GetCount(); ++i) {
        CSceneSlot* pSlot = GetSlot(m_drawOrder[i]);
        if (pSlot == nullptr) continue;
        pSlot->Render();
        const d3d9::D3DVIEWPORT9& viewport = pSlot->GetViewport();
        const uint32_t uX = viewport.X, uY = viewport.Y;
        const uint32_t uX2 = uX + static_cast<uint32_t>(viewport.Width);
        const uint32_t uY2 = uY + static_cast<uint32_t>(viewport.Height);
        // Grows one rectangle around the viewports visited; the first one sets it, since the zero
        // start would pin left and top to 0. Viewports from x 100 to 500 and from 300 to 900 give
        // 100 to 900, a width of 800.
        uLeft = bAny ? std::min(uLeft, uX) : uX;
        uTop = bAny ? std::min(uTop, uY) : uY;
        uRight = bAny ? std::max(uRight, uX2) : uX2;
        uBottom = bAny ? std::max(uBottom, uY2) : uY2;
        bAny = true;
    }
    // What the slots leave around their viewports (the letterbox) stays black on the back buffer.
    CRenderSystem* pRender = CRenderSystem::GetInstancePtr();
    if (bAny && pRender != nullptr) pRender->SetDrawnArea({uLeft, uTop, uRight - uLeft, uBottom - uTop, 0.0f, 1.0f});
}

void CSceneManager::Present() {
    CRenderSystem* pRender = CRenderSystem::GetInstancePtr();
    // Scene-only runs (InitWith, without the render system's start-up) have nothing to present.
    if (pRender == nullptr) return;
    // The frame chosen for capture is read back once it is on the back buffer, before the present.
    static engine::render::facade::CFrameCapture s_capture;
    pRender->CopyToBackBuffer();
    s_capture.OnFrame();
    pRender->EndFrame();
}

bool CSceneManager::DrawLoadingScreen() {
    CSceneManager* pManager = s_pCurrent;
    // The loading screen may be drawn before any scene manager is made, or after it is gone.
    if (pManager == nullptr) return false;
    // Runs even when no loading slot has a scene.
    if (pManager->m_pfnPreDrawHook != nullptr) pManager->m_pfnPreDrawHook();
    bool bDrawn = false;
    for (int iSlot : kLoadingSlots) {
        CSceneSlot* pSlot = pManager->GetSlot(iSlot);
        if (pSlot == nullptr || pSlot->GetScene() == nullptr) continue;
        if (organizer::ISceneOrganizer* pOrganizer = pSlot->GetScene()->GetOrganizer()) pOrganizer->MarkNeedsSort();
        // Build leaves both switches off for these slots, and Update and Render do nothing while
        // they are off. They are switched off again after the draw, so the slot stays idle until
        // the next loading frame.
        pSlot->SetDrawEnabled(true);
        pSlot->SetUpdateEnabled(true);
        // Goes to the slot directly with a fixed step, so the loading scene advances by drawn
        // frames, not by elapsed time: 60 loading frames make one second.
        pSlot->Update(kLoadingStep);
        pSlot->Render();
        pSlot->SetDrawEnabled(false);
        pSlot->SetUpdateEnabled(false);
        bDrawn = true;
    }
    return bDrawn;
}

bool CSceneManager::AttachNode(ISceneItem* pChild, ISceneItem* pParent) {
    return engine::items::AttachSceneNode(pChild, pParent);
}

bool CSceneManager::DetachNode(ISceneItem* pNode) { return engine::items::DetachSceneNode(pNode); }

bool CSceneManager::DetachChildren(ISceneItem* pNode) { return engine::items::DetachSceneChildren(pNode); }

void CSceneManager::DeleteSceneItem(ISceneItem* pItem) { DestroySceneItem(pItem); }

}  // namespace engine::scene
