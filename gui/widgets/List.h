// CList: shows the entries of a data set through a fixed number of item
// renderers stacked by a vertical layout in its child "ItemRendererContainer",
// keeps one selected entry, moves it with the pad, scrolls the renderers over
// the entries and tells scripts of activations (its own "Activated" handlers)
// and selections (a named script function). Owns its data set and callback;
// the renderers are made by class name at the first layout update after
// "ItemRendererType" and "NumItemRenderers".
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "gui/core/DisplayObjectContainer.h"

class ILuaFunction;

namespace GUI {

class CItemRenderer;
class IDataSet;

class CList : public CDisplayObjectContainer {
    DECLARE_TYPE(CList, CDisplayObjectContainer)
public:
    // The child that holds the renderers.
    static constexpr const char* kRendererContainerName = "ItemRendererContainer";

    CList();
    // The data set and the callback go.
    ~CList() override;

    // ---- Overrides
    // The container's (which builds the renderer container), then no renderer
    // type, count, data set, selection or callback; loops and autoselect on;
    // focus index 1, focusable.
    void SetDefaults() override;
    // The data set goes, then the container's release.
    void OnRelease() override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    // "NumItemRenderers" and "FocusIdx"; false for any other name.
    bool SetIntProperty(const base::global::CRntString& sName, int32_t iValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // The container's; the renderer container takes the list's size.
    void ApplyLayout() override;
    // The focus came in: an entry is selected from the end it came from.
    void OnSelected(SGUIEvent& event) override;
    // The selected renderer hears it.
    void OnUnselected(SGUIEvent& event) override;
    // At the target or bubbling: ActivateSelected.
    void OnActivated(SGUIEvent& event) override;
    void OnLeft(SGUIEvent& event) override;
    void OnRight(SGUIEvent& event) override;
    // A click on a renderer selects its entry and activates; bubbling back: ActivateSelected.
    void OnTouchClick(SGUIEvent& event) override;
    // The selection steps back or on; without looping the ends leave the event to the parent.
    void OnUp(SGUIEvent& event) override;
    void OnDown(SGUIEvent& event) override;
    // ScrollTo (percent x steps, rounded down).
    void SetScrollPct(int32_t iReserved, float fFraction) override;
    // Entries less renderers, never below 0; 0 without a data set.
    int32_t GetScrollSteps() override;
    // The children go; a new "ItemRendererContainer" with a vertical layout.
    void BuildContent() override;
    // The container's; the renderers, their count and the renderer container are forgotten.
    void DestroyChildren() override;
    // Renderers rebuilt when marked, values refreshed, an autoselection; then the container's.
    void UpdateLayout() override;

    // ---- Data and callback
    // Takes the data set (null: none; the old one goes); selection and scrolling start again.
    void SetDataSet(IDataSet* pDataSet);
    // Takes the function called with the ids of the old and the new selection (the old one goes).
    void SetOnItemSelectedCallback(ILuaFunction* pFunction);

    // ---- Selection and scrolling
    // Selects the entry (a negative index counts from the end, any index wraps
    // over the count), keeps it in view and tells the callback; false when
    // nothing changed. iPrevious -1: the old selection is the previous one.
    bool SelectItem(int32_t iIndex, bool bAllowActivation, int32_t iPrevious = -1);
    // The next (or previous) selectable entry, wrapping; false when there is none.
    bool SelectStep(bool bForward);
    // The first shown entry becomes the index; the selection stays when still
    // in view, else moves to the nearest edge when autoselecting.
    void ScrollTo(int32_t iFirst);
    // An "Activated" event with "SelectedItem" and "ActivationDir" to the
    // list's own handlers; stopping it stops the incoming event.
    void ActivateSelected(SGUIEvent& incoming);
    // Destroys the renderers and makes the renderer count of the renderer type.
    void RebuildItemRenderers();
    // One renderer "ItemRenderer%2d" of the renderer type; false (logged) when none was made.
    bool CreateItemRenderer();
    // Each renderer shows its entry again, when marked.
    void RefreshItemValues();
    // The controlling scroller is told the percent, without telling the list back.
    void UpdateScroller();
    // Selectable: in the data set, and enabled unless disabled entries can be selected.
    bool IsSelectable(int32_t iIndex) const;

    // ---- Reading
    IDataSet* GetDataSet() const { return m_pDataSet; }
    int32_t GetSelected() const { return m_iSelected; }
    int32_t GetFirstShown() const { return m_iFirstShown; }
    int32_t GetRendererCount() const { return m_iRendererCount; }
    const base::global::CRntVector<CItemRenderer*>& GetItemRenderers() const { return m_renderers; }
    // The renderer at the position, or null.
    CItemRenderer* GetItemRenderer(int32_t iPosition) const;
    // The renderer showing the selected entry, or null.
    CItemRenderer* GetSelectedRenderer() const;
    CDisplayObjectContainer* GetRendererContainer() const { return m_pRendererContainer; }
    ILuaFunction* GetOnItemSelectedCallback() const { return m_pCallback; }
    bool AreRenderersToRebuild() const { return m_bRenderersToRebuild; }
    bool AreValuesToRefresh() const { return m_bValuesToRefresh; }
    // Marks the renderers to be given their entries again at the next layout update.
    void MarkValuesToRefresh() {
        m_bValuesToRefresh = true;
        m_bRedrawDirty = true;
    }

private:
    // The event of the kind straight to the renderer (no capture or bubbling through the list).
    static void SendToRenderer(CItemRenderer* pRenderer, int32_t iType);
    // The entry's id, "" for -1 or an index outside the data set.
    base::global::CRntString GetEntryId(int32_t iIndex) const;
    // An index wrapped over the count (a negative one from the end); count > 0.
    int32_t WrapIndex(int32_t iIndex) const;
    // A selectable entry before (or after) the selected one.
    bool HasSelectableBefore() const;
    bool HasSelectableAfter() const;
    // Up and Down: the step, or nothing at an end without looping.
    void StepFromEvent(SGUIEvent& event, bool bForward);

    bool m_bSelectionLoops = true;
    bool m_bSelectDisabledItems = false;
    bool m_bAutoselect = true;
    bool m_bActivateOnSelected = false;
    // Index i shows the entry first shown + i; owned by the renderer container.
    base::global::CRntVector<CItemRenderer*> m_renderers;
    bool m_bRenderersToRebuild = false;
    bool m_bValuesToRefresh = true;
    base::global::CRntString m_sRendererType;
    base::global::CRntString m_sRendererSkinItemType;
    int32_t m_iRendererCount = 0;
    // Owned by the child list.
    CDisplayObjectContainer* m_pRendererContainer = nullptr;
    // Owned.
    IDataSet* m_pDataSet = nullptr;
    int32_t m_iFirstShown = 0;
    // Owned.
    ILuaFunction* m_pCallback = nullptr;
    int32_t m_iSelected = -1;
};

}  // namespace GUI
