// CScene: organizer, camera and the name table.
#include "engine/scene/registry/Scene.h"

#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/organizer/BaseHUDOrganizer.h"
#include "engine/scene/organizer/BaseSceneOrganizer.h"
#include "engine/scene/registry/ISceneDrawService.h"
#include "engine/scene/registry/SceneItemsHider.h"
#include "engine/scene/registry/SceneItemsUnHider.h"

using base::global::CStrId;
using engine::scene::sceneItems::ISceneItem;

namespace engine::scene {

namespace {

// Finds the first item of a name among the organizer's items.
class FFindByName : public base::global::IParamFunctor<ISceneItem*> {
public:
    // Ties a scene's items to an organizer and to a name table that holds one item per name.
    // Adding sets the item's scene, passes the item to the organizer and enters its name if that
    // is free; removing goes through the organizer first and then hands the name on to another
    // item that bears it. Update and Draw do nothing until a camera is set. The table and the
    // organizer must change together, so items should be added and removed through the scene.
    explicit FFindByName(CStrId name) : m_name(name) {}
    void Call(ISceneItem* pItem) override {
        // ForEach cannot be stopped early, so later matches are ignored once one is found.
        if (m_pFound == nullptr && pItem->GetName() == m_name) m_pFound = pItem;
    }
    CStrId m_name;
    ISceneItem* m_pFound = nullptr;
};

}  // namespace

// The organizer gets this scene before construction ends, which works because both constructors
// only store the pointer. For other kinds m_pOrganizer stays null, and adding and removing then
// return false.
CScene::CScene(int iKind, int iCapacity)
    : m_names(37, true, base::mem::E_ALLOC_RNTHASH), m_iKind(iKind), m_iCapacity(iCapacity) {
    if (iKind == E_ORGANIZER_HUD)
        m_pOrganizer = base::mem::New<organizer::CBaseHUDOrganizer>(base::mem::E_ALLOC_GRX, iCapacity, this);
    else if (iKind == E_ORGANIZER_SCENE)
        m_pOrganizer = base::mem::New<organizer::CBaseSceneOrganizer>(base::mem::E_ALLOC_GRX, iCapacity, this);
}

namespace {

// Items still held forget the scene, so none points at it once it is gone.
class FSceneForgetter : public base::global::IParamFunctor<ISceneItem*> {
public:
    explicit FSceneForgetter(CScene* pScene) : m_pScene(pScene) {}
    void Call(ISceneItem* pItem) override {
        // An item that has moved to another scene keeps that scene and its index there.
        if (pItem->GetScene() != m_pScene) return;
        pItem->ClearScene();
        pItem->SetOrganizerIndex(-1);
    }
    CScene* m_pScene;
};

}  // namespace

CScene::~CScene() {
    if (m_pOrganizer != nullptr) {
        FSceneForgetter forget(this);
        // Must run before the organizer is deleted, since the organizer's lists are the only way
        // to reach the items.
        m_pOrganizer->ForEach(forget);
    }
    base::mem::Delete(m_pOrganizer);
    m_pOrganizer = nullptr;
    m_names.Clear();
}

void CScene::Init() {
    if (m_pOrganizer != nullptr) m_pOrganizer->Init();
    m_names.Clear();
}

void CScene::Clear() {
    if (m_pOrganizer != nullptr) {
        FSceneForgetter forget(this);
        // Comes before the organizer's Clear, which empties the lists this walk needs. The camera
        // stays set.
        m_pOrganizer->ForEach(forget);
        m_pOrganizer->Clear();
    }
    m_names.Clear();
}

void CScene::Compact() {
    if (m_pOrganizer != nullptr) m_pOrganizer->Compact();
}

bool CScene::AddItem(ISceneItem* pItem) {
    if (pItem == nullptr || m_pOrganizer == nullptr) return false;
    // Set before the organizer takes the item, as its RemoveItem refuses items whose scene is not
    // its own.
    pItem->SetScene(this);
    bool added = m_pOrganizer->AddItem(pItem);
    if (added) {
        const char* pName = pItem->GetName().CStr();
        if (m_names.FindByName(pName) == nullptr) m_names.Insert(pName, pItem);
    }
    return added;
}

bool CScene::RemoveItem(ISceneItem* pItem) {
    if (pItem == nullptr || m_pOrganizer == nullptr) return false;
    bool removed = m_pOrganizer->RemoveItem(pItem);
    if (removed) ReleaseName(pItem, pItem->GetName());
    return removed;
}

void CScene::ReleaseName(ISceneItem* pItem, CStrId name) {
    auto* e = m_names.FindByName(name.CStr());
    // A later item of a shared name has no entry of its own, so the entry stays with the item that
    // holds it.
    if (e == nullptr || e->GetValue() != pItem) return;
    m_names.RemoveElement(e);
    FFindByName find(name);
    m_pOrganizer->ForEach(find);
    // After a removal the item's place is already null and the walk misses it; after a rename the
    // item is still held, hence the second test. If A and B share a name and A held the entry,
    // removing A makes B the one found.
    if (find.m_pFound != nullptr && find.m_pFound != pItem) m_names.Insert(name.CStr(), find.m_pFound);
}

void CScene::OnItemRenamed(ISceneItem* pItem, CStrId oldName) {
    // A negative index means no organizer holds the item, so its name has no business in the
    // table.
    if (pItem == nullptr || m_pOrganizer == nullptr || pItem->GetOrganizerIndex() < 0) return;
    // The item already carries its new name here, so the old one has to be passed in to free its
    // entry.
    ReleaseName(pItem, oldName);
    const char* pName = pItem->GetName().CStr();
    if (m_names.FindByName(pName) == nullptr) m_names.Insert(pName, pItem);
}

void CScene::SetCamera(ISceneItem* pCamera) {
    m_pCamera = pCamera;
    if (pCamera != nullptr) pCamera->SetVisible(true);
}

void CScene::Update(float dt) {
    if (m_pCamera == nullptr || m_pOrganizer == nullptr) return;
    m_pOrganizer->Update(dt);
}

void CScene::Draw(services::ISceneDrawService* pService, const d3d9::D3DVIEWPORT9& viewport, bool bClearColor,
                  bool bClearDepth, const engine::spatial::CColor& color) {
    if (pService == nullptr || m_pCamera == nullptr) return;
    // The service draws with the camera it was last given, so this has to precede Draw. A null
    // organizer is passed on as it is.
    pService->SetCamera(m_pCamera);
    pService->Draw(m_pOrganizer, viewport, m_bCulling, m_bKeepCullState, bClearColor, bClearDepth, color);
}

void CScene::ForEach(base::global::IParamFunctor<ISceneItem*>& functor) {
    if (m_pOrganizer != nullptr) m_pOrganizer->ForEach(functor);
}

void CScene::SetAllHidden(bool bHidden) {
    // Only recorded: AddItem does not consult it, so items added later keep their own hidden
    // state.
    m_bAllHidden = bHidden;
    if (bHidden) {
        FSceneItemsHider hider;
        ForEach(hider);
    } else {
        FSceneItemsUnHider unhider;
        ForEach(unhider);
    }
}

ISceneItem* CScene::FindItemByName(const char* pName) {
    if (pName == nullptr) return nullptr;
    auto* e = m_names.FindByName(pName);
    return e != nullptr ? e->GetValue() : nullptr;
}

bool CScene::SetItemHiddenByName(const char* pName, bool bHidden) {
    // With a shared name only the item holding the entry changes.
    ISceneItem* pItem = FindItemByName(pName);
    if (pItem == nullptr) return false;
    pItem->SetHidden(bHidden);
    return true;
}

}  // namespace engine::scene
