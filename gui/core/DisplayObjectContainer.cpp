// CDisplayObjectContainer: children, recursive setters, definitions and autosize.
#include "gui/core/DisplayObjectContainer.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/global/RntVector.h"
#include "base/math/MathUtils.h"
#include "engine/facade/Engine.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "gui/core/DisplayObjectDef.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Layout.h"
#include "gui/core/ScriptMethodTable.h"
#include "window/ScreenSizes.h"

using base::global::CRntString;
using base::math::CVector2D;

namespace GUI {

// Owns a tree of display objects and keeps it consistent while children are added, moved,
// restyled, updated and destroyed. A move runs in fixed steps: LeaveParent sends the disabled
// event and unlinks, SetMovedParent sets the parent field and dirty flags, the new list takes the
// child, and EnterParent sends the enabled event. Handlers run by those events may destroy or move
// objects, so weak pointers are taken before a dispatch. m_bChildrenChanged carries pending mask
// work to the next UpdateLayout, which Redraw calls before it redraws the children. Definitions
// and skin items reach children by name, so the names within one container must stay unique.
DEFINE_TYPE(CDisplayObjectContainer) {}

namespace {

// Copies one entry (letters b, i, f, s, v) into a set under the new name; false for other letters.
bool CopyPropsEntry(CProps& source, const CRntString& sName, int32_t iType, CProps& target,
                    const CRntString& sNewName) {
    // The letter picks both the getter and the matching setter, so the value keeps its type under
    // the new name. The setter runs only when the read succeeded; a failure of either gives false.
    switch (iType) {
        case 'b': {
            bool b = false;
            return source.GetBool(sName, b, false) && target.SetBool(sNewName, b);
        }
        case 'i': {
            int32_t i = 0;
            return source.GetInt(sName, i, false) && target.SetInt(sNewName, i);
        }
        case 'f': {
            float f = 0.0f;
            return source.GetFloat(sName, f, false) && target.SetFloat(sNewName, f);
        }
        case 's': {
            const char* p = nullptr;
            return source.GetStringPtr(sName, p, false) && target.SetString(sNewName, p);
        }
        case 'v': {
            base::math::CVector3D v;
            return source.GetVector(sName, v, false) && target.SetVector(sNewName, v);
        }
        default: return false;
    }
}

}  // namespace

// DestroyChildren is virtual, but during destruction the call reaches this class's version,
// because the derived parts are already gone. After OnRelease the list is empty and m_pLayout is
// null, so nothing is freed twice.
CDisplayObjectContainer::~CDisplayObjectContainer() {
    // A container deleted without Release still frees its children and its layout.
    DestroyChildren();
    base::mem::Delete(m_pLayout);
}

// ---- Children

bool CDisplayObjectContainer::IsSelfOrAncestorOf(const CDisplayObject* pObject) const {
    // Walks up from the object, so the cost is its depth and not the size of this subtree. A null
    // object gives false.
    for (const CDisplayObject* p = pObject; p != nullptr; p = p->GetParent())
        if (p == this) return true;
    return false;
}

// All refusals that can be known beforehand come before LeaveParent, so a refused child keeps its
// old parent and gets no event.
bool CDisplayObjectContainer::LinkChild(CDisplayObject* pChild, bool bFirst) {
    PROJECT_ASSERT(pChild != nullptr);
    // Also refuses a child that is already in this list, since the search finds its own name.
    if (FindChild(pChild->GetName()) != nullptr) return false;
    // A container under itself or under one of its own descendants would make the tree a cycle.
    if (pChild->IsA(GetStaticType()) && static_cast<CDisplayObjectContainer*>(pChild)->IsSelfOrAncestorOf(this))
        return false;
    // A child without a parent skips this block: LeaveParent requires a parent and asserts it.
    if (pChild->GetParent() != nullptr) {
        // The "Disabled" handlers may destroy this container too.
        const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
        if (!LeaveParent(pChild) || self.Get() == nullptr)
            return false;  // refused, or this container was destroyed on the way
        // ... or give it a child of that name meanwhile: the child stays out of any parent.
        if (FindChild(pChild->GetName()) != nullptr) return false;
    }
    // The parent field, the dirty flags and the list entry are all in place before EnterParent, so
    // its handlers see a finished tree.
    SetMovedParent(pChild, this);
    if (bFirst) m_children.PushFront(pChild);
    else m_children.PushBack(pChild);
    m_bRedrawDirty = true;
    if (CGUIManager* pGui = CGUIManager::GetInstancePtr()) pGui->SetDrawOrderDirty();
    EnterParent(pChild);
    return true;
}

// Differs from AddChildFirst by the flag, which makes the next UpdateLayout hand the alpha mask to
// the new child as well.
bool CDisplayObjectContainer::AddChild(CDisplayObject* pChild) {
    if (!LinkChild(pChild, false)) return false;
    m_bChildrenChanged = true;
    return true;
}

bool CDisplayObjectContainer::AddChildFirst(CDisplayObject* pChild) { return LinkChild(pChild, true); }

// A linear walk in list order that returns the first match. LinkChild relies on it to keep names
// unique, so two names that differ only in case cannot both be added.
CDisplayObject* CDisplayObjectContainer::FindChild(const CRntString& sName) const {
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) {
        const CRntString& sChild = n->m_value->GetName();
        // Length and folded hash first, then the text without regard to case.
        if (sChild.GetLength() == sName.GetLength() && sChild.GetFoldedHash() == sName.GetFoldedHash() &&
            CRntString::Compare(sChild.CStr(), sName.CStr()) == 0)
            return n->m_value;
    }
    return nullptr;
}

// For "panel.row.icon" it looks up "panel" here, "row" in that child and "icon" in the next. The
// container test runs before each step down, so the last object found may be of any type.
CDisplayObject* CDisplayObjectContainer::FindDescendant(const CRntString& sPath) const {
    base::global::CRntList<CRntString> parts;
    CRntString::Split(sPath.CStr(), ".", parts);
    const CDisplayObject* pAt = this;
    for (auto* e = parts.GetHead(); e != nullptr; e = e->m_pNext) {
        if (!pAt->IsA(GetStaticType())) return nullptr;
        const auto* pContainer = static_cast<const CDisplayObjectContainer*>(pAt);
        pAt = pContainer->FindChild(e->m_value);
        if (pAt == nullptr) return nullptr;  // the path names no child
    }
    // If no step was taken the walk still stands on this container, which is reported as not
    // found. The cast is needed because the walk goes through const pointers.
    return pAt == this ? nullptr : const_cast<CDisplayObject*>(pAt);
}

// Static, because the new parent may be null and the old one is read from the child.
bool CDisplayObjectContainer::SetParent(CDisplayObject* pChild, CDisplayObjectContainer* pNewParent) {
    PROJECT_ASSERT(pChild != nullptr);
    // A child already under that parent keeps its place in the list and gets no events; null for a
    // child without a parent ends here too.
    if (pNewParent == pChild->GetParent()) return true;
    // Through AddChild, so that the new parent's list holds the child (and never twice by name).
    if (pNewParent != nullptr) return pNewParent->AddChild(pChild);
    // The parent cannot be null here, as that case returned above, so LeaveParent's assertion
    // holds.
    if (!LeaveParent(pChild)) return false;
    SetMovedParent(pChild, nullptr);
    EnterParent(pChild);
    return true;
}

// Neither the dirty flags nor OnParentChanged are touched, unlike in a move through SetParent. A
// child without a parent is accepted.
void CDisplayObjectContainer::Unlink(CDisplayObject* pChild) {
    if (CDisplayObjectContainer* pOld = pChild->GetParent()) pOld->m_children.Remove(pChild);
    pChild->SetParentField(nullptr);
}

// The event goes out while the child is still linked, so handlers can still reach the old parent
// through it.
bool CDisplayObjectContainer::LeaveParent(CDisplayObject* pChild) {
    CDisplayObjectContainer* pOld = pChild->GetParent();
    PROJECT_ASSERT(pOld != nullptr);
    if (pChild->GetGlobals().m_bEnabled) {
        // Taken before the dispatch, because afterwards the raw pointer alone could not tell
        // whether the child still exists.
        const base::global::CWeakPtr<CTypedObject> child(pChild->GetWeakRefTarget());
        SGUIEvent event(pChild, E_GUI_EVENT_DISABLED, nullptr);
        event.Dispatch();
        // A handler that destroyed the child, or moved it itself, ends this move.
        if (child.Get() == nullptr || pChild->GetParent() != pOld) return false;
    }
    // The old parent is still alive here: a container being destroyed clears the parent field of
    // its children and deletes them, and the check above would have caught that.
    pOld->m_children.Remove(pChild);
    pChild->SetParentField(nullptr);
    return true;
}

// Writes only the child's side of the link; the callers change the lists. With a null parent there
// is nothing above to invalidate.
void CDisplayObjectContainer::SetMovedParent(CDisplayObject* pChild, CDisplayObjectContainer* pNewParent) {
    pChild->SetParentField(pNewParent);
    pChild->m_bRedrawDirty = true;
    pChild->m_bGlobalsDirty = true;
    if (pNewParent != nullptr) InvalidateParents(pNewParent);
}

void CDisplayObjectContainer::EnterParent(CDisplayObject* pChild) {
    const SDisplayPlacement& now = pChild->GetGlobals();
    // Both flags are needed: an enabled child whose tree is not in the display list gets no event,
    // but OnParentChanged still runs for it.
    if (now.m_bEnabled && now.m_bInDisplayList) {
        const base::global::CWeakPtr<CTypedObject> child(pChild->GetWeakRefTarget());
        SGUIEvent event(pChild, E_GUI_EVENT_ENABLED, nullptr);
        event.Dispatch();
        if (child.Get() == nullptr) return;  // the handler destroyed the child
    }
    pChild->OnParentChanged();
}

// The child is taken out of the list and loses its parent before Release and the destructor run,
// so code called from them no longer finds it here. The pointer is read first because the node
// goes before the child does.
void CDisplayObjectContainer::DestroyChildNode(TChildren::SNode* pNode) {
    CDisplayObject* pChild = pNode->m_value;
    m_children.RemoveNode(pNode);
    pChild->SetParentField(nullptr);
    pChild->Release();
    base::mem::Delete(pChild);
}

void CDisplayObjectContainer::DestroyChildren() {
    while (m_children.GetHead() != nullptr) DestroyChildNode(m_children.GetHead());
}

// A null or empty prefix compares zero bytes, which matches every name, so nothing is destroyed.
// With "btn", "btnOk" stays while "Btn1" and "icon" go.
void CDisplayObjectContainer::DestroyChildrenWithoutPrefix(const char* pPrefix) {
    const size_t uLength = pPrefix != nullptr ? std::strlen(pPrefix) : 0;
    for (auto* n = m_children.GetHead(); n != nullptr;) {
        // Read before the node may be removed, since a removed node can no longer lead to the next
        // one.
        auto* pNext = n->m_pNext;
        const char* pName = n->m_value->GetName().CStr();
        if (std::strncmp(pName, pPrefix != nullptr ? pPrefix : "", uLength) != 0) DestroyChildNode(n);
        n = pNext;
    }
}

// The call is virtual, so a class with its own DestroyChildren has that one run here.
void CDisplayObjectContainer::BuildContent() { DestroyChildren(); }

// The old layout is deleted before the new class is looked up, so an unknown name also costs the
// container the layout it had.
void CDisplayObjectContainer::SetLayout(const CRntString& sClassName, CProps* pProps) {
    base::mem::Delete(m_pLayout);
    m_pLayout = nullptr;
    // An unknown class, or one that is no layout, leaves the container without one.
    CLayout* pLayout = CreateTypedObjectByName<CLayout>(sClassName, base::mem::E_ALLOC_GUI);
    if (pLayout == nullptr) return;  // see above
    m_pLayout = pLayout;
    // The owner and the parameters are set before the first Arrange, which therefore already works
    // with both.
    pLayout->SetOwner(this);
    if (pProps != nullptr) pLayout->ApplyParams(*pProps);
    pLayout->Arrange();
}

void CDisplayObjectContainer::UpdateLayout() {
    if (m_pLayout != nullptr) m_pLayout->Arrange();
    // While the container is locally disabled the flag stays set, so the mask is passed on by the
    // first update after it is enabled.
    if (m_local.m_bEnabled && m_bChildrenChanged) {
        if (m_uBlendMode != 0) SetAlphaMaskArea(m_alphaMaskArea);
        // Must come after SetAlphaMaskArea, whose override sets this flag again; cleared earlier,
        // it would stay set and the mask would be passed down on every update.
        m_bChildrenChanged = false;
    }
}

// ---- Life and frame

void CDisplayObjectContainer::SetDefaults() {
    CDisplayObject::SetDefaults();
    // Virtual: a widget that overrides it builds its fixed parts here, after the base defaults are
    // set.
    BuildContent();
    m_bChildrenChanged = true;
}

void CDisplayObjectContainer::OnInit() { RefreshContent(); }

void CDisplayObjectContainer::OnRelease() {
    DestroyChildren();
    base::mem::Delete(m_pLayout);
    // The destructor deletes m_pLayout as well, so it must not keep the old pointer.
    m_pLayout = nullptr;
}

void CDisplayObjectContainer::Update(float fDt) {
    if (GetGlobals().m_bEnabled) {
        // A child's update may send "Disabled", whose handlers may destroy that
        // child or this container: the next node is taken first.
        const base::global::CWeakPtr<CTypedObject> self(GetWeakRefTarget());
        for (auto* n = m_children.GetHead(); n != nullptr;) {
            auto* pNext = n->m_pNext;
            n->m_value->Update(fDt);
            if (self.Get() == nullptr) return;  // a child's update destroyed this container
            n = pNext;
        }
    }
    // Runs even when the container is globally disabled; only the children are skipped then.
    CDisplayObject::Update(fDt);
}

void CDisplayObjectContainer::Redraw() {
    // Cleared first, so that a child linked while the layout runs can set it again for the next
    // redraw.
    m_bRedrawDirty = false;
    UpdateGlobals();
    CEngine::GetInstance();
    // Before the children's Redraw, so that they are redrawn as the layout has arranged them.
    UpdateLayout();
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->Redraw();
}

// ---- Recursive setters

void CDisplayObjectContainer::ApplySortKey() {
    // The container only clears its own flag here and leaves the rest to the children.
    m_bSortDirty = false;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->ApplySortKey();
}

// With key 10, three children get 9, 8 and 7. The children of the first one count down from 9 and
// get 8, 7 and so on, so keys may repeat between branches.
void CDisplayObjectContainer::SetSortKeyOverride(int32_t iKey, bool bRecursive) {
    CDisplayObject::SetSortKeyOverride(iKey, bRecursive);
    if (!bRecursive) return;
    int32_t iChildKey = iKey;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext)
        n->m_value->SetSortKeyOverride(--iChildKey, true);
}

void CDisplayObjectContainer::SetBlendMode(uint8_t uMode) {
    CDisplayObject::SetBlendMode(uMode);
    // Makes the next UpdateLayout pass the mask area down again when the new mode is not zero.
    m_bChildrenChanged = true;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->SetBlendMode(uMode);
}

void CDisplayObjectContainer::SetAlphaMaskArea(const SAlphaMaskArea& area) {
    CDisplayObject::SetAlphaMaskArea(area);
    // UpdateLayout itself calls this method and clears the flag afterwards. In nested containers
    // the flag stays set until their own UpdateLayout.
    m_bChildrenChanged = true;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->SetAlphaMaskArea(area);
}

// The counter is passed by reference, so each child goes on from where the subtree of the sibling
// before it stopped.
void CDisplayObjectContainer::AssignDrawOrder(int32_t& iCounter) {
    CDisplayObject::AssignDrawOrder(iCounter);
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->AssignDrawOrder(iCounter);
}

void CDisplayObjectContainer::InvalidateContent() {
    m_bRedrawDirty = true;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->InvalidateContent();
}

void CDisplayObjectContainer::SetState(const CRntString& sName, bool bRecursive, bool bForce) {
    CDisplayObject::SetState(sName, bRecursive, bForce);
    if (!bRecursive) return;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->SetState(sName, true, bForce);
}

void CDisplayObjectContainer::SetSkin(CSkin* pSkin) {
    CDisplayObject::SetSkin(pSkin);
    // Children take the default skin themselves when there is one.
    const CGUIManager* pGui = CGUIManager::GetInstancePtr();
    // With a default skin, the given skin changes this container alone.
    if (pGui != nullptr && pGui->GetDefaultSkin() != nullptr) return;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->SetSkin(pSkin);
}

void CDisplayObjectContainer::OnSkinDestroyed(CSkin* pSkin) {
    CDisplayObject::OnSkinDestroyed(pSkin);
    // Passed on without SetSkin's default-skin test, because a child may hold a different skin
    // from its container.
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->OnSkinDestroyed(pSkin);
}

void CDisplayObjectContainer::OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) {
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->OnSpriteSheetItemDestroyed(pItem);
}

void CDisplayObjectContainer::OnResourcesChanged() {
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->OnResourcesChanged();
}

void CDisplayObjectContainer::ApplyLayout() {
    // Tells the layout that the size changed, whereas the script method "ApplyLayout" calls
    // Arrange directly.
    if (m_pLayout != nullptr) m_pLayout->OnOwnerResized();
}

void CDisplayObjectContainer::LogInfo() {
    CDisplayObject::LogInfo();
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->LogInfo();
}

void CDisplayObjectContainer::UpdateDebugEdit() {
    CDisplayObject::UpdateDebugEdit();
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) n->m_value->UpdateDebugEdit();
}

// ---- Definitions and skins

void CDisplayObjectContainer::ApplyDefinition(CProps& props) {
    // Entries are applied one by one in the order of the name table. The children named in paths
    // must exist by now, since nothing is created here.
    for (auto* e = props.GetNameTable().GetHead(); e != nullptr; e = e->GetNext()) {
        const CRntString& sFullName = e->GetKey();
        const char* pText = sFullName.CStr();
        // The first colon splits: "panel.icon:alpha" has it at index 10, giving the path
        // "panel.icon" and the property "alpha", while "a:b:c" gives "a" and "b:c". A name that
        // starts with a colon is taken whole as a property of this container.
        const char* pColon = std::strchr(pText, ':');
        CRntString sPath, sProperty;
        if (pColon != nullptr && pColon != pText) {
            sPath = sFullName.SubString(0, static_cast<int32_t>(pColon - pText));
            sProperty = CRntString(pColon + 1);
        } else {
            sProperty = sFullName;
        }
        // A new set for each entry, so ApplyProperties sees that one property under its short name
        // and nothing left from earlier entries.
        CProps single;
        if (!CopyPropsEntry(props, sFullName, e->GetValue().m_iType, single, sProperty)) continue;
        if (sPath.IsEmpty()) {
            ApplyProperties(single);
        } else if (CDisplayObject* pTarget = FindDescendant(sPath)) {
            // When the path leads to no descendant, the entry is dropped without a message.
            pTarget->ApplyProperties(single);
        }
    }
}

void CDisplayObjectContainer::ApplySkinItem(CDisplayObjectDef* pDef) {
    // The container's own part comes first; the children's definitions follow from the same item.
    CDisplayObject::ApplySkinItem(pDef);
    if (pDef == nullptr) return;  // no skin item: the children keep theirs
    for (CDisplayObjectDef* pChildDef : pDef->GetChildDefs()) {
        // A child that is already there is styled in place, whether or not the definition allows
        // creation.
        if (CDisplayObject* pChild = FindChild(pChildDef->GetName())) {
            pChild->ApplySkinItem(pChildDef);
            continue;
        }
        // Creation needs both the flag and a class name; without either, the definition is skipped
        // along with its own child definitions.
        if (!pChildDef->IsCreateWhenMissing() || pChildDef->GetClassName().IsEmpty()) continue;
        const CRntString sSource = CRntString("skin item \"") + pChildDef->GetName() + "\" of \"" + GetName() + "\"";
        const CType* pType = FindDataType(pChildDef->GetClassName(), sSource.CStr());
        CDisplayObject* pChild = pType != nullptr ? CGUIManager::CreateDisplayObjectOfType(pType) : nullptr;
        if (pChild == nullptr) continue;
        // The name is given before AddChild, whose uniqueness check reads it.
        pChild->Init(pChildDef->GetName(), nullptr);
        // This mark decides the child's fate in RemoveSkinItem: marked children are destroyed,
        // others only lose their skin item.
        pChild->SetCreatedBySkin(true);
        if (!AddChild(pChild)) {
            // A refused child has no parent to own it, so it is destroyed here.
            CGUIManager::DestroyDisplayObject(pChild);
            continue;
        }
        pChild->ApplySkinItem(pChildDef);
    }
}

void CDisplayObjectContainer::RemoveSkinItem() {
    if (m_pAppliedSkinItemType == nullptr) return;  // no skin item applied
    // Collected first and destroyed after the loop, so that the list does not change while it is
    // being walked.
    base::global::CRntVector<CDisplayObject*> made;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) {
        CDisplayObject* pChild = n->m_value;
        const CDisplayObjectDef* pChildDef = pChild->GetAppliedSkinItemType();
        // Only children whose definition belongs directly to this container's applied item are
        // touched; a child with a skin item from elsewhere keeps it.
        if (pChildDef == nullptr || pChildDef->GetParent() != m_pAppliedSkinItemType) continue;
        if (pChild->IsCreatedBySkin()) made.PushBack(pChild);
        else pChild->RemoveSkinItem();
    }
    for (CDisplayObject* pChild : made) CGUIManager::DestroyDisplayObject(pChild);
    // Last, because the comparison in the loop needs m_pAppliedSkinItemType.
    ForgetSkinItem();
}

// ---- Script methods

int CDisplayObjectContainer::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod {
        E_ADD_CHILD,
        E_DESTROY_WITHOUT_PREFIX,
        E_DESTROY,
        E_COUNT,
        E_LOG,
        E_FIND,
        E_FIND_DESCENDANT,
        E_LAYOUT
    };
    // "DestroyChildrenWithoutPreffix" is the name scripts use.
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"AddChild", "o", E_ADD_CHILD},
        {"DestroyChildrenWithoutPreffix", "s", E_DESTROY_WITHOUT_PREFIX},
        {"DestroyChildren", "", E_DESTROY},
        {"GetNumChildren", "", E_COUNT},
        {"LogChildren", "", E_LOG},
        {"FindChild", "s", E_FIND},
        {"FindDescendant", "s", E_FIND_DESCENDANT},
        {"ApplyLayout", "", E_LAYOUT},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    // Sets pMethod to the matching table row, which is then used only for a real call; names that
    // are not in the table go on to the base class.
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObject::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    // A probe has already returned, so the Lua state is required only for real calls.
    PROJECT_ASSERT(pState != nullptr);
    switch (pMethod->eMethod) {
        case E_DESTROY_WITHOUT_PREFIX: {
            // Zeroed, so it holds an empty prefix if nothing is read into it, and an empty prefix
            // keeps every child.
            char acPrefix[base::file::CRntFile::kTextFieldSize] = {};
            pArgs->m_values.ReadFormatFromStart("s", acPrefix);
            DestroyChildrenWithoutPrefix(acPrefix);
            return LuaPushResults(pState, "b", 1);
        }
        case E_DESTROY: DestroyChildren(); return LuaPushResults(pState, "b", 1);
        case E_COUNT: return LuaPushResults(pState, "i", static_cast<int>(m_children.GetCount()));
        case E_LOG: LogInfo(); return 0;
        case E_LAYOUT:
            if (m_pLayout != nullptr) m_pLayout->Arrange();
            return 0;
        case E_FIND:
        case E_FIND_DESCENDANT: {
            char acName[base::file::CRntFile::kTextFieldSize] = {};
            pArgs->m_values.ReadFormatFromStart("s", acName);
            // Hides the parameter of the same name: from here on sName is the child name or path,
            // not the method name.
            const CRntString sName(acName);
            CDisplayObject* pFound = pMethod->eMethod == E_FIND ? FindChild(sName) : FindDescendant(sName);
            // Nothing is returned when not found.
            return pFound != nullptr ? GetDisplayObjectScriptValues().PushDisplayObject(pState, pFound) : 0;
        }
        case E_ADD_CHILD:
            // The object is read from its script value, which the script API's
            // display-object type defines: until it exists nothing is done.
            return 0;
    }
    return 0;
}

// ---- Events

void CDisplayObjectContainer::OnEnabled(SGUIEvent& event) {
    MarkDirty();
    // In other phases the event concerns another object, so the container is only marked dirty and
    // its children are not told.
    if (event.m_iPhase != SGUIEvent::kPhaseTarget) return;
    RefreshFocusRegistration();
    // The same event object is handed on with its phase unchanged, so nested containers pass it
    // further down. A locally disabled child is skipped together with everything below it.
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext)
        if (n->m_value->GetLocal().m_bEnabled) n->m_value->OnEnabled(event);
}

void CDisplayObjectContainer::OnDisabled(SGUIEvent& event) {
    // Kept in a local because the children receive the event by reference before the phase is
    // needed again below.
    const bool bAtTarget = event.m_iPhase == SGUIEvent::kPhaseTarget;
    if (bAtTarget)
        for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext)
            if (n->m_value->GetLocal().m_bEnabled) n->m_value->OnDisabled(event);
    MarkDirty();
    if (bAtTarget) RefreshFocusRegistration();
}

// ---- Autosize and search

void CDisplayObjectContainer::ApplyAutosize(int32_t iStage) {
    // Without children there would be no corner to measure, and the starting value -FLT_MAX would
    // become the size.
    if (!m_bAutosize || m_children.GetCount() == 0) return;
    CVector2D vMin(FLT_MAX, FLT_MAX), vMax(-FLT_MAX, -FLT_MAX);
    const SDisplayTransform& own = m_local.m_transform;
    const float fCos = base::math::CosF(own.m_fAngle);
    const float fSin = base::math::SinF(own.m_fAngle);
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) {
        CDisplayObject* pChild = n->m_value;
        // Nested autosizing goes first, so that the bounds read below already contain the child's
        // new size.
        if (pChild->IsAutosize()) pChild->ApplyAutosize(iStage);
        CVector2D aCorners[2];
        SDisplayTransform::GetBounds(pChild->GetLocal().m_transform, aCorners[0], aCorners[1]);
        for (const CVector2D& c : aCorners) {
            // The corner is measured from the container's pivot and scaled before it is rotated.
            const float fX = (c.x - own.m_fPivotX) * own.m_fScaleX;
            // The inverse aspect ratio is applied to y before the rotation and the aspect ratio
            // after it, so x and y are in equal units while they are mixed. At angle 0 the two
            // factors cancel out.
            const float fY = (c.y - own.m_fPivotY) * own.m_fScaleY * GetOutputInverseAspectRatio();
            const CVector2D p(fX * fCos - fY * fSin, (fX * fSin + fY * fCos) * GetOutputAspectRatio());
            vMin.Set(std::fmin(vMin.x, p.x), std::fmin(vMin.y, p.y));
            // Each axis is taken separately: corners (0.6, 0.4) and (0.5, 0.7) give the size (0.6,
            // 0.7), which need not be a corner of any one child.
            vMax.Set(std::fmax(vMax.x, p.x), std::fmax(vMax.y, p.y));
        }
    }
    // Only the largest corner sets the size.
    if (CVector2D(own.m_fSizeX, own.m_fSizeY).IsNearlyEqual(vMax, kPositionThreshold)) return;
    m_local.m_transform.m_fSizeX = vMax.x;
    m_local.m_transform.m_fSizeY = vMax.y;
    // Reached only when the size differs from the old one by more than the threshold, so a settled
    // container is neither marked dirty nor laid out again.
    MarkDirty();
    ApplyLayout();
}

CDisplayObject* CDisplayObjectContainer::FindObjectAt(int32_t iStage, const CVector2D& vPoint, bool bAll,
                                                      bool bLastWins, int32_t iReserved) {
    // A miss here rules out the whole subtree, so children that reach beyond the container's
    // bounds are found only with m_bSearchOutsideBounds set.
    if (!m_local.m_bEnabled || (!m_bSearchOutsideBounds && !HitTest(vPoint))) return nullptr;
    CDisplayObject* pFound = nullptr;
    for (auto* n = m_children.GetHead(); n != nullptr; n = n->m_pNext) {
        if (CDisplayObject* p = n->m_value->FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved)) {
            pFound = p;
            // If the second and third of three children are hit, the second is returned without
            // bLastWins and the third with it.
            if (!bLastWins) break;
        }
    }
    if (pFound != nullptr) return pFound;
    // The container itself is considered only when no child was found, so children take precedence
    // over it.
    return CDisplayObject::FindObjectAt(iStage, vPoint, bAll, bLastWins, iReserved);
}

}  // namespace GUI
