// CScrollMenuEntryItemRenderer: the skinned row of script menus. Its skin
// gives it a "Button" (the entry's id), value labels "ValueLabel0",
// "ValueLabel1", ... (the entry's text split at "@") and optional "NewItemIcon"
// and "UpdatedItemIcon" sprites that blink while shown. The row takes the
// focus, not its button. Allocates only its list of value labels.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "gui/widgets/ItemRenderer.h"

namespace GUI {

class CButton;
class CLabel;
class CSprite;

class CScrollMenuEntryItemRenderer : public CItemRenderer {
    DECLARE_TYPE(CScrollMenuEntryItemRenderer, CItemRenderer)
public:
    // The separator of several values in an entry's text.
    static constexpr char kValueSeparator = '@';

    CScrollMenuEntryItemRenderer() = default;
    ~CScrollMenuEntryItemRenderer() override = default;

    // ---- Overrides
    // The container's defaults; focus index -1, focusable.
    void SetDefaults() override;
    // Finds the button, the value labels and the icons the skin made.
    void RefreshContent() override;
    // Shows the entry (or an empty row) on the button and the value labels.
    void SetData(IDataSet* pDataSet, int32_t iIndex) override;
    // Enabled entry: the button's own "Selected" handling, then active;
    // disabled: the button's state "SelectedDisabled" at once.
    void OnSelected(SGUIEvent& event) override;
    // Enabled entry: the button's own "Unselected" handling; disabled: "Disabled" at once.
    void OnUnselected(SGUIEvent& event) override;
    void OnTouchPressed(SGUIEvent& event) override;
    void OnTouchUnpressed(SGUIEvent& event) override;
    // Asked for every object: the container's search; otherwise the row alone.
    CDisplayObject* FindObjectAt(int32_t iStage, const base::math::CVector2D& vPoint, bool bAll, bool bLastWins,
                                 int32_t iReserved) override;
    // The container's; the button, the labels and the icons are forgotten.
    void DestroyChildren() override;

    // ---- Reading
    CButton* GetButton() const { return m_pButton; }
    const base::global::CRntList<CLabel*>& GetValueLabels() const { return m_valueLabels; }
    CSprite* GetNewItemIcon() const { return m_pNewItemIcon; }
    CSprite* GetUpdatedItemIcon() const { return m_pUpdatedItemIcon; }
    bool IsEntryEnabled() const { return m_bEntryEnabled; }
    // True when the list above shows its selection on this row.
    bool IsSelectedRow() const;

private:
    // Every value label shows the text.
    void SetAllValues(const char* szText);

    // Children of this row (owned by the child list).
    CButton* m_pButton = nullptr;
    base::global::CRntList<CLabel*> m_valueLabels;
    CSprite* m_pNewItemIcon = nullptr;
    CSprite* m_pUpdatedItemIcon = nullptr;
    bool m_bEntryEnabled = true;
};

}  // namespace GUI
