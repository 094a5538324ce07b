// The GUI operations of the game modes.
#include "game/flow/modes/ModeDisplay.h"

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/DisplayTransform.h"
#include "gui/minimap/Minimap.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::CDisplayObjectRef;
using GUI::CGUIManager;
using GUI::SDisplayTransform;

namespace modes {

namespace {

// The root of the GUI once the game's start-up initialised the manager; null before.
CDisplayObjectContainer* Root() {
    const CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->GetRoot() : nullptr;
}

CDisplayObjectContainer* AsContainer(CDisplayObject* pObject) {
    // The type test must come first, because static_cast checks nothing itself.
    return CTypedObject::IsA(pObject, CDisplayObjectContainer::GetStaticType())
               ? static_cast<CDisplayObjectContainer*>(pObject)
               : nullptr;
}

}  // namespace

// Gives an empty handle when there is no GUI, when the script makes nothing or when the parent
// refuses the object. A null parent puts the object under the root.
CDisplayObjectRef CreateScriptDisplay(const char* szName, const char* szScript, CDisplayObject* pParent) {
    if (Root() == nullptr) return CDisplayObjectRef();  // tools and tests run without a GUI
    CDisplayObjectRef made = CGUIManager::GetInstance()->CreateScriptComponent(szScript, szName);
    CDisplayObject* pObject = made.Get();
    if (pObject == nullptr) return made;  // the script may make nothing
    if (!AddChild(pParent, pObject)) return CDisplayObjectRef();
    return made;
}

// The container comes back without a parent, so the caller has to pass it to AddChild, which
// either attaches or destroys it.
CDisplayObject* CreateContainer(const char* szName) {
    if (Root() == nullptr) return nullptr;  // tools and tests run without a GUI
    auto* pContainer = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pContainer != nullptr, "gui", nullptr);
    pContainer->Init(CRntString(szName), nullptr);
    return pContainer;
}

CDisplayObject* CreateSprite(const char* szName, const char* szItem) {
    if (Root() == nullptr) return nullptr;  // tools and tests run without a GUI
    auto* pSprite = base::mem::New<GUI::CSprite>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pSprite != nullptr, "gui", nullptr);
    pSprite->Init(CRntString(szName), nullptr);
    // As with a container, the sprite has no parent yet and is the caller's to attach.
    pSprite->SetSpriteSheetItem(CRntString(szItem));
    return pSprite;
}

// Takes the child over in both outcomes: on true the parent holds it, on false it is destroyed and
// the caller's pointer is dead.
bool AddChild(CDisplayObject* pContainer, CDisplayObject* pChild) {
    PROJECT_ASSERT(pChild != nullptr);
    // Only a null container stands for the root. An object that is no container gives a null
    // parent, so the child is refused rather than put under the root.
    CDisplayObjectContainer* pParent = pContainer != nullptr ? AsContainer(pContainer) : Root();
    if (pParent != nullptr && CDisplayObjectContainer::SetParent(pChild, pParent)) return true;
    // The name is logged before the destruction, while the child can still be read.
    LOG_DEBUG("gui", "'%s' refused by its parent", pChild->GetName().CStr());
    CGUIManager::DestroyDisplayObject(pChild);
    return false;
}

bool HasRootChild(const char* szName) {
    const CDisplayObjectContainer* pRoot = Root();
    return pRoot != nullptr && pRoot->FindChild(CRntString(szName)) != nullptr;
}

CDisplayObject* FindContainer(CDisplayObject* pRoot, const char* szPath) {
    const CDisplayObjectContainer* pContainer = AsContainer(pRoot);
    if (pContainer == nullptr) return nullptr;  // the path may name no container
    // The object found is tested as well, so a path that ends at a plain display object gives
    // null.
    return AsContainer(pContainer->FindDescendant(CRntString(szPath)));
}

// The horizontal position counts from the centre and the vertical one is absolute, so an fX of 0
// centres the object.
void Place(CDisplayObject* pDisplay, float fX, float fY) {
    pDisplay->SetPosition(SDisplayTransform::E_ANCHOR_CENTRE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                          base::math::CVector2D(fX, fY));
}

void GetPlacement(CDisplayObject* pDisplay, float& fY, float& fHeight) {
    // Its own placement: the modes place these as children of the root.
    const SDisplayTransform& local = pDisplay->GetLocal().m_transform;
    fY = SDisplayTransform::ResolveOnScreen(local).y;
    // The height is the size times the object's own scale, for example 0.2 * 1.5 = 0.3; a parent's
    // scale is not included.
    fHeight = local.m_fSizeY * local.m_fScaleY;
}

void EnableAndUpdate(CDisplayObject* pDisplay, bool bEnabled) {
    pDisplay->SetEnabled(bEnabled);
    // The update comes after the switch so that the object sees its new state at once, and the
    // step of 0 lets no time pass.
    pDisplay->Update(0.0f);
}

// Without an in-game minimap nothing is written and the blackboard stays as it was; the two
// functions below treat a missing minimap the same way.
void SaveMinimapState(CBlackboard& blackboard) {
    if (GUI::CMinimap* pMinimap = GUI::CMinimap::FindIngameMinimap()) pMinimap->SaveCurrentScenarioState(blackboard);
}

void ReloadMinimapStates(CBlackboard& blackboard) {
    if (GUI::CMinimap* pMinimap = GUI::CMinimap::FindIngameMinimap()) pMinimap->ReloadScenarioStates(blackboard);
}

void SaveCustomMarks(CBlackboard& profile) {
    if (GUI::CMinimap* pMinimap = GUI::CMinimap::FindIngameMinimap()) pMinimap->SaveCustomMarks(profile);
}

}  // namespace modes
