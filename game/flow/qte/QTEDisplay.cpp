// The GUI look-ups shared by the quick-time events.
#include "game/flow/qte/QTEDisplay.h"

#include <cstring>

#include "game/flow/qte/EQTEDisplayType.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIManager.h"
#include "gui/hud/HUD.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using GUI::CDisplayObject;
using GUI::CDisplayObjectContainer;
using GUI::SDisplayTransform;

namespace {

// Finds GUI elements for the quick-time events and reads or changes their placement and
// visibility. The look-ups by path go through FindQTEDisplay, which searches from the GUI root,
// and the look-up by name searches one container's children; both return an element only after
// this type test accepts it. The typed finders rely on that test for their casts. Finders and
// getters accept a missing element, while the two setters need a real one.
bool IsOfType(CDisplayObject* pObject, int32_t iType) {
    if (pObject == nullptr) return false;  // a lookup may find nothing
    switch (iType) {
        case E_QTE_DISPLAY_ANY: return true;
        case E_QTE_DISPLAY_CONTAINER: return CTypedObject::IsA(pObject, CDisplayObjectContainer::GetStaticType());
        case E_QTE_DISPLAY_SPRITE: return CTypedObject::IsA(pObject, GUI::CSprite::GetStaticType());
        case E_QTE_DISPLAY_HUD: return CTypedObject::IsA(pObject, GUI::CHUD::GetStaticType());
        case E_QTE_DISPLAY_PROGRESS_BAR: return CTypedObject::IsA(pObject, GUI::CProgressBar::GetStaticType());
        default: return false;
    }
}

}  // namespace

CDisplayObject* FindQTEDisplay(const char* szPath, int32_t iType) {
    // Scripts may give no path; tools run without the GUI.
    const GUI::CGUIManager* pGui = GUI::CGUIManager::GetInstancePtr();
    CDisplayObjectContainer* pRoot = pGui != nullptr ? pGui->GetRoot() : nullptr;
    if (szPath == nullptr || pRoot == nullptr) return nullptr;  // see above
    // The root is compared by name because the search covers only what lies below it.
    CDisplayObject* pObject = std::strcmp(szPath, "[Root]") == 0 ? pRoot : pRoot->FindDescendant(CRntString(szPath));
    return IsOfType(pObject, iType) ? pObject : nullptr;
}

// Searches direct children only, unlike the path search above. The container's own type is tested
// first because the cast needs it.
CDisplayObject* FindQTEDisplayChild(CDisplayObject* pContainer, const char* szName, int32_t iType) {
    if (!CTypedObject::IsA(pContainer, CDisplayObjectContainer::GetStaticType()) || szName == nullptr)
        return nullptr;  // no container, or no name
    CDisplayObject* pChild = static_cast<CDisplayObjectContainer*>(pContainer)->FindChild(CRntString(szName));
    return IsOfType(pChild, iType) ? pChild : nullptr;
}

// The cast holds because the type test has already found CHUD in the element's type chain; null
// passes through unchanged.
GUI::CHUD* FindHUD(const char* szPath) { return static_cast<GUI::CHUD*>(FindQTEDisplay(szPath, E_QTE_DISPLAY_HUD)); }

GUI::CProgressBar* FindProgressBar(const char* szPath) {
    return static_cast<GUI::CProgressBar*>(FindQTEDisplay(szPath, E_QTE_DISPLAY_PROGRESS_BAR));
}

CDisplayObject* FindDisplayObjectContainer(const char* szPath) {
    return FindQTEDisplay(szPath, E_QTE_DISPLAY_CONTAINER);
}

bool GetScaledSize(CDisplayObject* pDisplay, float& fWidth, float& fHeight) {
    if (pDisplay == nullptr) return false;  // a lookup may find nothing
    // Called for its effect, not its result: it brings the placement up to date before the
    // transform is read. A size of 200 by 50 at scale 0.5 then gives 100 by 25.
    pDisplay->GetGlobals();
    const SDisplayTransform& t = pDisplay->GetLocal().m_transform;
    fWidth = t.m_fSizeX * t.m_fScaleX;
    fHeight = t.m_fSizeY * t.m_fScaleY;
    return true;
}

// The outputs are written only on success, so a caller must check the result or set them
// beforehand.
bool GetPosition(CDisplayObject* pDisplay, float& fX, float& fY) {
    if (pDisplay == nullptr) return false;  // a lookup may find nothing
    const base::math::CVector2D p = SDisplayTransform::ResolveOnScreen(pDisplay->GetLocal().m_transform);
    fX = p.x;
    fY = p.y;
    return true;
}

// pDisplay must not be null; callers test their look-up first.
void SetPosition(CDisplayObject* pDisplay, float fX, float fY, int32_t iAnchorX, int32_t iAnchorY) {
    pDisplay->SetPosition(iAnchorX, iAnchorY, base::math::CVector2D(fX, fY));
}

void ShowDisplay(CDisplayObject* pDisplay, bool bShown) {
    pDisplay->SetEnabled(bShown);
    // The zero-time update follows the change of the enabled state, so the order matters.
    pDisplay->Update(0.0f);
}
