// CDisplayObjectContainer: a display object with an ordered list of children
// (the update, redraw, draw-order and search order) and an optional layout.
// The root of the display tree and the base of every widget with parts. It
// passes updates, redraws and most flag changes down, finds children by name
// or dotted path, sizes itself to its children when autosized, and releases
// and deletes its children when it is released.
#pragma once

#include "base/global/RntDList.h"
#include "gui/core/DisplayObject.h"

namespace GUI {

class CLayout;

// The object when it is a T or derives from one; null otherwise (and for null).
template <class T>
T* AsDisplay(CDisplayObject* pObject) {
    return CTypedObject::IsA(pObject, T::GetStaticType()) ? static_cast<T*>(pObject) : nullptr;
}

class CDisplayObjectContainer : public CDisplayObject {
    DECLARE_TYPE(CDisplayObjectContainer, CDisplayObject)
public:
    using TChildren = base::global::CRntDList<CDisplayObject*>;

    CDisplayObjectContainer() = default;
    // Deletes the children still held.
    ~CDisplayObjectContainer() override;

    // ---- Added operations
    // Destroys every child; widgets rebuild their fixed parts here.
    virtual void BuildContent();
    // Empty.
    virtual void RefreshContent() {}
    // Releases and deletes every child (no "Disabled" event, no display-list change).
    virtual void DestroyChildren();
    // Releases and deletes the children whose names do not start with the prefix (byte-exact).
    virtual void DestroyChildrenWithoutPrefix(const char* pPrefix);
    // Runs the layout; passes a pending alpha mask on to new children.
    virtual void UpdateLayout();

    // ---- Overrides
    void RemoveSkinItem() override;
    void ApplySkinItem(CDisplayObjectDef* pDef) override;
    // Base defaults, BuildContent, children changed.
    void SetDefaults() override;
    // RefreshContent.
    void OnInit() override;
    // DestroyChildren, then the layout goes.
    void OnRelease() override;
    // The children first (only while globally enabled), then the base update.
    void Update(float fDt) override;
    // Globals, layout, then every child's Redraw.
    void Redraw() override;
    void ApplySortKey() override;
    // Entries named "path:property" go to the descendant at the path.
    void ApplyDefinition(CProps& props) override;
    // Recursive: the children in order get key - 1, key - 2, ...
    void SetSortKeyOverride(int32_t iKey, bool bRecursive) override;
    void SetSkin(CSkin* pSkin) override;
    void OnSkinDestroyed(CSkin* pSkin) override;
    void OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) override;
    void OnResourcesChanged() override;
    void SetBlendMode(uint8_t uMode) override;
    void SetAlphaMaskArea(const SAlphaMaskArea& area) override;
    void ApplyLayout() override;
    void InvalidateContent() override;
    // The size becomes the largest corner of the children in the container's frame.
    void ApplyAutosize(int32_t iStage) override;
    // Own number first, then each child's (depth-first pre-order).
    void AssignDrawOrder(int32_t& iCounter) override;
    void SetState(const base::global::CRntString& sName, bool bRecursive, bool bForce) override;
    // MarkDirty; at the target phase every locally enabled child's OnEnabled
    // (their tables do not run). A focusable container joins the focus list.
    void OnEnabled(SGUIEvent& event) override;
    // At the target phase every locally enabled child's OnDisabled first; then MarkDirty.
    void OnDisabled(SGUIEvent& event) override;
    CDisplayObject* FindObjectAt(int32_t iStage, const base::math::CVector2D& vPoint, bool bAll, bool bLastWins,
                                 int32_t iReserved) override;
    void LogInfo() override;
    void UpdateDebugEdit() override;
    // The container's methods (names and letters exact), tried before the base's.
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;

    // ---- Children
    // Appends the child; false (nothing done) when a child of that name exists,
    // or when the child is this container or one of its ancestors.
    bool AddChild(CDisplayObject* pChild);
    // The same at the front of the list; children changed is not set.
    bool AddChildFirst(CDisplayObject* pChild);
    // The first direct child of the name (without regard to case); null when none.
    CDisplayObject* FindChild(const base::global::CRntString& sName) const;
    // That child when it is a T or derives from one; null otherwise.
    template <class T>
    T* FindChild(const base::global::CRntString& sName) const {
        return AsDisplay<T>(FindChild(sName));
    }
    // Follows the dotted path child by child; null when a step is missing or not a container.
    CDisplayObject* FindDescendant(const base::global::CRntString& sPath) const;
    // Moves the child to the end of the new parent's children (AddChild's checks
    // apply) or, for null, out of any parent. A globally enabled child leaving a
    // parent gets "Disabled" first; one that is then enabled in the display list
    // gets "Enabled". False when the new parent refuses it (the child stays where
    // it was), or when a "Disabled" handler destroyed or moved the child (the
    // move stops there).
    static bool SetParent(CDisplayObject* pChild, CDisplayObjectContainer* pNewParent);
    // Takes the child out of its parent's list and clears its parent, sending no
    // event: for an object being deleted or initialised again.
    static void Unlink(CDisplayObject* pChild);
    const TChildren& GetChildren() const { return m_children; }
    int32_t GetNumChildren() const { return m_children.GetCount(); }
    bool AreChildrenChanged() const { return m_bChildrenChanged; }
    // The next layout update passes the alpha mask on to the children again.
    void MarkChildrenChanged() { m_bChildrenChanged = true; }
    bool IsSearchOutsideBounds() const { return m_bSearchOutsideBounds; }
    void SetSearchOutsideBounds(bool bSearch) { m_bSearchOutsideBounds = bSearch; }
    // The old layout goes; a layout of the class (made by name; nothing when the
    // class is unknown or no layout) takes the parameters (may be null) and
    // arranges once.
    void SetLayout(const base::global::CRntString& sClassName, CProps* pProps);
    CLayout* GetLayout() const { return m_pLayout; }
    // True when the object is this container or lies below it.
    bool IsSelfOrAncestorOf(const CDisplayObject* pObject) const;

private:
    // The first half of a move: the "Disabled" event of a globally enabled
    // child, then out of the old parent's list. False when the event's handlers
    // destroyed the child or gave it another parent.
    static bool LeaveParent(CDisplayObject* pChild);
    // The second half, once the new list holds the child: the parent field and
    // dirty flags were set; the "Enabled" event, OnParentChanged.
    static void EnterParent(CDisplayObject* pChild);
    // The parent field and the dirty flags of a move.
    static void SetMovedParent(CDisplayObject* pChild, CDisplayObjectContainer* pNewParent);
    // Shared part of AddChild and AddChildFirst.
    bool LinkChild(CDisplayObject* pChild, bool bFirst);
    // Unlinks, releases and deletes the child of the node.
    void DestroyChildNode(TChildren::SNode* pNode);

    bool m_bChildrenChanged = true;
    bool m_bSearchOutsideBounds = false;
    // Owned; null when none.
    CLayout* m_pLayout = nullptr;
    TChildren m_children;
};

}  // namespace GUI
