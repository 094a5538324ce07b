// CLabel: the text widget. Replaces literal keys ("#KEY#") by the literal
// table's texts, breaks the text into lines of at most a width and the lines
// into pages, embeds sprite-sheet items and font symbols ("@[name:scale]",
// "@[1A3]"), and shows each line through one engine HUD text and each
// embedded picture through one engine HUD sprite. Only the lines of the
// current page inside the visible window are shown. Holds no engine items
// until the first redraw after a text, font or layout setting.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/math/Vector2D.h"
#include "gui/core/DisplayObject.h"

namespace engine::items::hud {
class CFont;
class CSprite2D;
class CText2D;
}  // namespace engine::items::hud

namespace GUI {

class CLabel : public CDisplayObject {
    DECLARE_TYPE(CLabel, CDisplayObject)
public:
    enum EAlignment : int32_t { E_ALIGN_LEFT = 0, E_ALIGN_CENTERED = 1, E_ALIGN_RIGHT = 2 };
    enum EEmbeddedKind : int32_t { E_EMBEDDED_ITEM = 0, E_EMBEDDED_SYMBOL = 1, E_EMBEDDED_NONE = 2147483647 };
    // The byte that starts a gap of the next byte's pixels in a line's text.
    static constexpr uint8_t kGapByte = 9;
    // The engine reads a gap's byte as signed: longer gaps are written in parts.
    static constexpr uint32_t kLargestGap = 127;

    // One picture inside a line.
    struct SEmbeddedSpriteSheetItem {
        int32_t m_iKind = E_EMBEDDED_NONE;
        base::global::CRntString m_sName;
        uint8_t m_uSymbolTable = 0;
        uint16_t m_uSymbolCode = 0;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        float m_fAlignmentOffset = 0.0f;
        float m_fScale = -1.0f;
        int32_t m_iSpriteStage = SDisplayPlacement::kNoStage;
        // Owned (or the pool's when pooled).
        engine::items::hud::CSprite2D* m_pSprite = nullptr;
        bool m_bPooled = false;
    };
    // One laid-out line.
    struct STextLine {
        STextLine();
        int32_t m_iStage = SDisplayPlacement::kNoStage;
        // The engine text encoding: one byte per character, 9 n a gap of n pixels.
        base::global::CRntVector<uint8_t> m_text;
        float m_fWidth = 0.0f;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        float m_fAlignmentOffset = 0.0f;
        base::global::CRntVector<SEmbeddedSpriteSheetItem> m_items;
        // Owned.
        engine::items::hud::CText2D* m_pText = nullptr;
    };
    struct SPage {
        float m_fWidth = 0.0f;
        float m_fHeight = 0.0f;
        // Owned.
        base::global::CRntVector<STextLine*> m_lines;
    };

    CLabel() = default;
    // The pages go (ClearPages).
    ~CLabel() override;

    // ---- Overrides
    // Base defaults, then the members' (font "trajan_small", width 0.95,
    // 1000 lines a page, centred, parsing on, no page); Autosize on.
    void SetDefaults() override;
    void OnRelease() override;
    // Lays out when dirty (with a font), then Refresh.
    void Redraw() override;
    // The order (override, else the draw order) to every text item and sprite.
    void ApplySortKey() override;
    void OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) override;
    // The pages go; the raw text is set again (its literals looked up afresh).
    void OnResourcesChanged() override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetIntProperty(const base::global::CRntString& sName, int32_t iValue) override;
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // Redraw and layout dirty.
    void InvalidateContent() override;
    // The size of the current page (or only its height).
    void ApplyAutosize(int32_t iStage) override;
    // A disabled label holds no engine items.
    void OnDisabled(SGUIEvent& event) override;
    // The first visible line from the percent of the scroll steps.
    void SetScrollPct(int32_t iReserved, float fFraction) override;
    int32_t GetScrollSteps() override;

    // ---- Made and found by the game
    // A label initialised under the name (tag 13), not in the tree; null when it cannot be made.
    static CLabel* Create(const char* pszName);
    // The label at the dotted path below the object (a container); null when
    // a step is missing or the object there is not a label.
    static CLabel* Find(CDisplayObject* pObject, const char* pszPath);

    // ---- Text and font
    // Literal keys replaced; a text equal but for case changes nothing.
    void SetText(const base::global::CRntString& sText);
    // A name that differs (without regard to case) drops the cached font.
    void SetFont(const base::global::CRntString& sName);
    // The engine font of the font name on the label's stage (the GUI manager
    // keeps it; asked at each use, so a font gone with the manager is never held); null when none.
    engine::items::hud::CFont* GetFont();
    float GetMaxTextWidth();
    // The lines and pages from the display text.
    void Layout();
    void CreateLineItems();
    void AlignLines();
    int32_t GetVisibleLineCount();
    // Shows, places and colours the engine items.
    void Refresh();
    // Tells the scroller of the label where it stands, without telling the label back.
    void UpdateScroller();
    void ClearPages();
    // The point after the last line of the current page, relative to the label.
    base::math::CVector2D GetTextEndPosition();

    // ---- Reading
    const base::global::CRntString& GetText() const { return m_sDisplayText; }
    const base::global::CRntString& GetRawText() const { return m_sRawText; }
    const base::global::CRntString& GetFontName() const { return m_sFontName; }
    int32_t GetCurrentPage() const { return m_iCurrentPage; }
    int32_t GetNumPages() const { return static_cast<int32_t>(m_pages.GetCount()); }
    const SPage* GetPage(int32_t iPage) const;
    bool IsLayoutDirty() const { return m_bLayoutDirty; }
    int32_t GetFirstVisibleLine() const { return m_iFirstVisibleLine; }

private:
    // The line's bytes: a gap of the pixels (several parts past 127).
    static void AppendGap(STextLine& line, uint32_t uPixels);
    static void DestroyLine(STextLine* pLine);
    // The order the engine items take.
    int32_t GetOrder() const { return m_iSortKeyOverride != kNoSortKey ? m_iSortKeyOverride : m_iDrawOrder; }

    base::global::CRntString m_sDisplayText;
    base::global::CRntString m_sRawText;
    bool m_bLayoutDirty = true;
    base::global::CRntString m_sFontName;
    base::global::CRntString m_sEmbeddedSpritesSuffix;
    bool m_bIgnoreTextWidthAutosize = false;
    float m_fMaxTextWidth = 0.95f;
    int32_t m_iMaxLinesPerPage = 1000;
    int32_t m_iTextAlignment = E_ALIGN_CENTERED;
    base::global::CRntVector<SPage*> m_pages;
    int32_t m_iCurrentPage = -1;
    bool m_bAutoFade = false;
    bool m_bOutline = false;
    bool m_bParseSpecialCharacters = true;
    int32_t m_iFirstVisibleLine = 0;
    int32_t m_iMaxVisibleLines = -1;
    int32_t m_iMinCharWidth = -1;
};

}  // namespace GUI
