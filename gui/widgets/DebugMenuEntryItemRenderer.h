// CDebugMenuEntryItemRenderer: the row of the debug menus, built by code
// without a skin: an "IDButton" with the entry's id and a "ValueButton" with
// its text, both on plain "WhiteSquare" backgrounds. An entry without a
// value (or a "[SUBMENU]" entry) gets the whole row for its id. Allocates its
// two buttons.
#pragma once

#include <cstdint>

#include "gui/widgets/ItemRenderer.h"

namespace GUI {

class CButton;

class CDebugMenuEntryItemRenderer : public CItemRenderer {
    DECLARE_TYPE(CDebugMenuEntryItemRenderer, CItemRenderer)
public:
    // The text of an entry that opens a submenu.
    static constexpr const char* kSubmenuText = "[SUBMENU]";
    // The sprite-sheet item behind both buttons.
    static constexpr const char* kBackgroundItem = "WhiteSquare";

    CDebugMenuEntryItemRenderer() = default;
    ~CDebugMenuEntryItemRenderer() override = default;

    // ---- Overrides
    // The container's defaults (which build the buttons); focus index -1, focusable.
    void SetDefaults() override;
    // The children go; the two buttons are made and added.
    void BuildContent() override;
    // Shows the entry's id (in brackets for a submenu) and its value.
    void SetData(IDataSet* pDataSet, int32_t iIndex) override;
    // The container's; the buttons are scaled to the row's size (their sizes
    // are fractions of it) and redrawn.
    void ApplyLayout() override;
    // The id button's background lightens, and back.
    void OnSelected(SGUIEvent& event) override;
    void OnUnselected(SGUIEvent& event) override;
    // Asked for every object: the container's search; otherwise the row alone.
    CDisplayObject* FindObjectAt(int32_t iStage, const base::math::CVector2D& vPoint, bool bAll, bool bLastWins,
                                 int32_t iReserved) override;
    // The container's; both buttons are forgotten.
    void DestroyChildren() override;

    // ---- Reading
    CButton* GetIdButton() const { return m_pIdButton; }
    CButton* GetValueButton() const { return m_pValueButton; }

private:
    // The id button's background colour, grey at the level.
    void SetIdBackgroundGrey(float fLevel);

    // Children of this row (owned by the child list).
    CButton* m_pIdButton = nullptr;
    CButton* m_pValueButton = nullptr;
};

}  // namespace GUI
