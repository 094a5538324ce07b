// CLabel: literal replacement, line and page layout, embedded pictures and the engine items.
#include "gui/widgets/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/hud/Font.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/items/hud/Text2D.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/literals/LiteralTable.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/widgets/Scroller.h"
#include "gui/widgets/WidgetSupport.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::items::hud::CFont;
using engine::items::hud::CSprite2D;
using engine::items::hud::CText2D;

namespace GUI {

// Turns a raw text into drawn lines in three steps. SetText replaces literal keys and stores the
// display text, Layout breaks that into pages, lines and embedded pictures and makes their engine
// items, and Refresh places, colours and shows those of the current page. m_bLayoutDirty asks
// Redraw for a new layout, while m_bRedrawDirty by itself leads to a refresh of the existing
// lines. Pages, lines and their engine items are freed through ClearPages, which Layout calls
// before it builds anew. Layout needs both a stage and a loaded font, and stays due until it has
// them.
DEFINE_TYPE(CLabel) {}

namespace {

constexpr uint8_t kBar = 124;
constexpr uint8_t kAt = 64;
constexpr uint8_t kHash = 35;
constexpr uint8_t kLineFeed = 10;

// These bytes are not drawn by themselves: each is stored in front of the character that follows
// it. Zero is left out because it ends the text.
bool IsControlByte(uint8_t c) { return c >= 1 && c <= 9; }

// Equal length, then equal without regard to case.
bool SameIgnoringCase(const CRntString& a, const CRntString& b) {
    return a.GetLength() == b.GetLength() && CRntString::Compare(a.CStr(), b.CStr()) == 0;
}

}  // namespace

CLabel::STextLine::STextLine() : m_text(64, 64), m_items(10, 10) {}

// Clearing twice does no harm: after OnRelease the page list is already empty.
CLabel::~CLabel() { ClearPages(); }

// ---- Overrides

void CLabel::SetDefaults() {
    CDisplayObject::SetDefaults();
    m_sDisplayText = "";
    m_sRawText = "";
    m_bLayoutDirty = true;
    m_sFontName = "trajan_small";
    m_sEmbeddedSpritesSuffix = "";
    m_bIgnoreTextWidthAutosize = false;
    // In the same GUI units as the line widths that Layout adds up.
    m_fMaxTextWidth = 0.95f;
    m_iMaxLinesPerPage = 1000;
    m_iTextAlignment = E_ALIGN_CENTERED;
    m_iCurrentPage = -1;
    m_bAutoFade = false;
    m_bOutline = false;
    m_bParseSpecialCharacters = true;
    m_iFirstVisibleLine = 0;
    // Negative: GetVisibleLineCount works the number out from the label's height.
    m_iMaxVisibleLines = -1;
    // Below 1 there is no minimum, and each character takes its font width.
    m_iMinCharWidth = -1;
    SetAutosize(true);
}

void CLabel::OnRelease() { ClearPages(); }

void CLabel::Redraw() {
    m_bRedrawDirty = false;
    UpdateGlobals();
    CGUIManager::GetInstance();
    CEngine::GetInstance();
    if (m_bLayoutDirty) {
        // m_bLayoutDirty stays set on this way out, so a later Redraw tries the layout again.
        if (GetFont() == nullptr) return;  // the font may not be loaded
        Layout();
    }
    Refresh();
}

void CLabel::ApplySortKey() {
    m_bSortDirty = false;
    const int32_t iOrder = GetOrder();
    for (SPage* pPage : m_pages)
        for (STextLine* pLine : pPage->m_lines) {
            // Text and pictures get the same order here, which replaces the lower one the pictures
            // were created with.
            if (pLine->m_pText != nullptr) pLine->m_pText->SetOrder(iOrder);
            for (SEmbeddedSpriteSheetItem& item : pLine->m_items)
                if (item.m_pSprite != nullptr) item.m_pSprite->SetOrder(iOrder);
        }
}

void CLabel::OnSpriteSheetItemDestroyed(CSpriteSheetItem* pItem) {
    // Whichever item goes may be one of the lines'.
    (void)pItem;
    // The lines hold item names and not pointers, but their sprites were made from the items, so
    // everything is built again.
    OnResourcesChanged();
}

void CLabel::OnResourcesChanged() {
    ClearPages();
    if (!m_sRawText.IsEmpty() && !m_sDisplayText.IsEmpty()) {
        // A copy is needed because SetText takes a reference and the member is cleared on the next
        // line.
        const CRntString sRaw = m_sRawText;
        // Both texts are cleared so that SetText does not take the text for unchanged and return
        // early; the literal keys are then looked up afresh.
        m_sRawText = "";
        m_sDisplayText = "";
        SetText(sRaw);
    }
    InvalidateContent();
}

void CLabel::InvalidateContent() {
    m_bRedrawDirty = true;
    m_bLayoutDirty = true;
}

void CLabel::OnDisabled(SGUIEvent& event) {
    CDisplayObject::OnDisabled(event);
    // A disabled label holds no engine items. The dirty flags make the next Redraw build them
    // again.
    ClearPages();
    InvalidateContent();
}

// ---- Properties

bool CLabel::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (sName == "Outline") {
        m_bOutline = bValue;
        // The outline is read in Refresh and moves no line break, so no new layout is asked for.
        m_bRedrawDirty = true;
        return true;
    }
    if (sName == "IgnoreTextWidthAutosize") {
        m_bIgnoreTextWidthAutosize = bValue;
        // Read by ApplyAutosize, which runs as part of Layout, so a refresh would not be enough.
        InvalidateContent();
        return true;
    }
    return CDisplayObject::SetBoolProperty(sName, bValue);
}

bool CLabel::SetIntProperty(const CRntString& sName, int32_t iValue) {
    int32_t* pTarget = nullptr;
    if (sName == "MinCharWidth") pTarget = &m_iMinCharWidth;
    else if (sName == "MaxVisibleLines") pTarget = &m_iMaxVisibleLines;
    else if (sName == "MaxLinesPerPage") pTarget = &m_iMaxLinesPerPage;
    // The three integers share one path because a change to one of them calls for a new layout.
    if (pTarget != nullptr) {
        *pTarget = iValue;
        InvalidateContent();
        return true;
    }
    if (sName == "CurrentPage") {
        // Pages exist once a layout has run: with three pages 0 to 2 are accepted, and before the
        // first layout each request is just logged. Asking for the page already shown is logged
        // too.
        if (iValue != m_iCurrentPage && iValue >= 0 && iValue < GetNumPages()) {
            m_iCurrentPage = iValue;
            m_bRedrawDirty = true;
        } else {
            LOG_DEBUG("gui", "Label '%s': no page %d to show", m_sName.CStr(), static_cast<int>(iValue));
        }
        return true;
    }
    return CDisplayObject::SetIntProperty(sName, iValue);
}

bool CLabel::SetFloatProperty(const CRntString& sName, float fValue) {
    if (sName == "MaxTextWidth") {
        m_fMaxTextWidth = fValue;
        // The limit decides where lines break, so the lines have to be laid out again.
        InvalidateContent();
        return true;
    }
    return CDisplayObject::SetFloatProperty(sName, fValue);
}

bool CLabel::SetStringProperty(const CRntString& sName, const char* pValue) {
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "Font") {
        SetFont(CRntString(pText));
        return true;
    }
    if (sName == "EmbeddedSpritesSuffix") {
        m_sEmbeddedSpritesSuffix = pText;
        m_bRedrawDirty = true;
        return true;
    }
    if (sName == "Text") {
        SetText(CRntString(pText));
        return true;
    }
    if (sName == "TextAlignment") {
        static constexpr const char* kNames[] = {"Left", "Centered", "Right"};
        for (int32_t i = 0; i < 3; ++i)
            if (CRntString(kNames[i]) == pText) {
                // The index is stored as the alignment, so the names must stay in the order of the
                // E_ALIGN constants. AlignLines runs on each refresh that has pages, so no new
                // layout is needed.
                m_iTextAlignment = i;
                m_bRedrawDirty = true;
                return true;
            }
        LOG_DEBUG("gui", "Label '%s': no alignment '%s'", m_sName.CStr(), pText);
        return true;
    }
    return CDisplayObject::SetStringProperty(sName, pValue);
}

int CLabel::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_CURRENT_PAGE, E_NUM_PAGES, E_AUTO_FADE, E_PARSE };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"GetCurrentPage", "", E_CURRENT_PAGE},
        {"GetNumPages", "", E_NUM_PAGES},
        {"SetAutoFade", "b", E_AUTO_FADE},
        {"SetParseSpecialCharacters", "b", E_PARSE},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    // Just a real call gets past this switch, so pMethod is set when it is read below.
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObject::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    PROJECT_ASSERT(pState != nullptr);
    switch (pMethod->eMethod) {
        case E_CURRENT_PAGE: return LuaPushResults(pState, "i", static_cast<int>(m_iCurrentPage));
        case E_NUM_PAGES: return LuaPushResults(pState, "i", static_cast<int>(GetNumPages()));
        case E_AUTO_FADE:
        case E_PARSE: {
            uint8_t uOn = 0;
            pArgs->m_values.ReadFormatFromStart("b", &uOn);
            if (pMethod->eMethod == E_AUTO_FADE) {
                m_bAutoFade = uOn != 0;
                m_bRedrawDirty = true;
            } else {
                m_bParseSpecialCharacters = uOn != 0;
                // Layout reads the flag for the bar and at-sign markup. Literals already replaced
                // in the display text stay as they are until another text is set.
                InvalidateContent();
            }
            return 0;
        }
    }
    return 0;
}

// ---- Made and found by the game

CLabel* CLabel::Create(const char* pszName) {
    PROJECT_ASSERT(pszName != nullptr);
    auto* pLabel = base::mem::New<CLabel>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pLabel != nullptr, "gui", nullptr);
    // The label is not added to a container here; that is left to the caller.
    pLabel->Init(CRntString(pszName), nullptr);
    return pLabel;
}

CLabel* CLabel::Find(CDisplayObject* pObject, const char* pszPath) {
    PROJECT_ASSERT(pszPath != nullptr);
    // Type tests stand before both casts: a start object that is no container, or a found object
    // that is no label, gives null.
    if (!CTypedObject::IsA(pObject, CDisplayObjectContainer::GetStaticType())) return nullptr;
    CDisplayObject* pFound = static_cast<CDisplayObjectContainer*>(pObject)->FindDescendant(CRntString(pszPath));
    return CTypedObject::IsA(pFound, CLabel::GetStaticType()) ? static_cast<CLabel*>(pFound) : nullptr;
}

// ---- Text and font

void CLabel::SetText(const CRntString& sText) {
    // Texts that differ just in case count as equal, so "play" after "Play" changes nothing.
    if (SameIgnoringCase(sText, m_sRawText)) return;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(sText.CStr());
    const int32_t iLength = sText.GetLength();
    CRntString sResult("");
    const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr();
    int32_t i = 0;
    // Start of the plain bytes that have not been copied to the result yet.
    int32_t iRun = 0;
    while (i < iLength) {
        // Plain bytes are passed over and copied later as a run. In "Go #A#!" the scan stops at
        // index 3, copies "Go ", looks up "#A", skips the second number sign and goes on at index
        // 6 with "!".
        if (!m_bParseSpecialCharacters || p[i] != kHash) {
            ++i;
            continue;
        }
        sResult.Append(reinterpret_cast<const char*>(p + iRun), i - iRun);
        // The key: the number sign and every byte up to the next one (consumed) or the end.
        int32_t iEnd = i + 1;
        while (iEnd < iLength && p[iEnd] != kHash) ++iEnd;
        // The leading number sign is part of the key and the closing one is not. A key that is not
        // closed reaches to the end of the text.
        const CRntString sKey(reinterpret_cast<const char*>(p + i), iEnd - i, "", 0);
        // Without a literal table the key itself is shown, its number sign included.
        if (pLiterals != nullptr) sResult += pLiterals->GetLiteral(sKey);
        else sResult += sKey;
        i = iEnd < iLength ? iEnd + 1 : iEnd;
        iRun = i;
    }
    // Copies what follows the last key, or the whole text when there was none.
    sResult.Append(reinterpret_cast<const char*>(p + iRun), iLength - iRun);
    // A different key can give the same words; the existing layout then stays, and so does the
    // stored raw text.
    if (SameIgnoringCase(sResult, m_sDisplayText)) return;
    m_sDisplayText = sResult;
    m_sRawText = sText;
    InvalidateContent();
}

void CLabel::SetFont(const CRntString& sName) {
    if (m_sFontName == sName) return;
    m_sFontName = sName;
    // Character widths and line height come from the font, so the breaks must be found again.
    InvalidateContent();
}

CFont* CLabel::GetFont() {
    const int32_t iStage = GetGlobals().m_iStage;
    // Engine fonts are asked for by name and stage, so there is none before the label has been
    // placed on a stage.
    if (iStage == SDisplayPlacement::kNoStage || m_sFontName.IsEmpty()) return nullptr;
    CFont* pFont = CGUIManager::GetInstance()->GetEngineFont(m_sFontName.CStr(), iStage);
    if (pFont == nullptr) LOG_DEBUG("gui", "Label '%s': no font '%s'", m_sName.CStr(), m_sFontName.CStr());
    return pFont;
}

float CLabel::GetMaxTextWidth() {
    // An autosized label takes its width from the text, so that width cannot limit the text in
    // turn.
    if (m_bAutosize) return m_fMaxTextWidth;
    const float fWidth = GetGlobals().m_transform.m_fSizeX;
    // The smaller of the label's width and the maximum counts: with a maximum of 0.95 a width of
    // 0.5 gives 0.5 and one of 1.2 gives 0.95. A width of zero or less counts as not set and gives
    // 0.95 too.
    return fWidth > 0.0f && fWidth < m_fMaxTextWidth ? fWidth : m_fMaxTextWidth;
}

const CLabel::SPage* CLabel::GetPage(int32_t iPage) const {
    return iPage >= 0 && iPage < GetNumPages() ? m_pages[static_cast<uint32_t>(iPage)] : nullptr;
}

// ---- Layout

void CLabel::AppendGap(STextLine& line, uint32_t uPixels) {
    // A gap is stored as a pair, kGapByte and a one-byte count, and a wide one as several pairs.
    // Zero pixels write nothing, so no count of 0 gets in to end the text early.
    while (uPixels > 0) {
        const uint32_t uPart = std::min(uPixels, kLargestGap);
        line.m_text.PushBack(kGapByte);
        line.m_text.PushBack(static_cast<uint8_t>(uPart));
        uPixels -= uPart;
    }
}

void CLabel::DestroyLine(STextLine* pLine) {
    // The pointer forms are used because lines can be destroyed when the engine or the GUI manager
    // is no longer there.
    CEngine* pEngine = CEngine::GetInstancePtr();
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    for (SEmbeddedSpriteSheetItem& item : pLine->m_items) {
        if (item.m_pSprite == nullptr || item.m_iSpriteStage == SDisplayPlacement::kNoStage) continue;
        // A pooled sprite goes back to the GUI manager that lent it; the others are destroyed by
        // the engine.
        if (item.m_bPooled && pGui != nullptr) pGui->ReleaseSprite2D(item.m_pSprite);
        else if (pEngine != nullptr) pEngine->DestroyItem(item.m_pSprite);
        item.m_pSprite = nullptr;
    }
    if (pLine->m_pText != nullptr && pEngine != nullptr) pEngine->DestroyItem(pLine->m_pText);
    base::mem::Delete(pLine);
}

void CLabel::ClearPages() {
    for (SPage* pPage : m_pages) {
        // The page holds plain pointers, so its lines must go before it does.
        for (STextLine* pLine : pPage->m_lines) DestroyLine(pLine);
        base::mem::Delete(pPage);
    }
    m_pages.Resize(0);
    // With -1 GetPage gives null, which is how the other methods notice that nothing is laid out.
    m_iCurrentPage = -1;
}

// Walks the display text with uPos: each pass of the outer loop makes one line and the inner loop
// fills it byte by byte. A bar or a line feed ends the line, "@|" starts a page, "@@" stands for
// one at sign, and "@[name:scale]" embeds a picture. A line that grows too wide moves uPos back to
// the break, and the next line reads those bytes again.
void CLabel::Layout() {
    ClearPages();
    if (m_sDisplayText.IsEmpty()) {
        // An empty text counts as laid out. The two returns after this one leave the flag set, so
        // the layout is tried again.
        m_bLayoutDirty = false;
        return;
    }
    const SDisplayPlacement& global = GetGlobals();
    const int32_t iStage = global.m_iStage;
    if (iStage == SDisplayPlacement::kNoStage) return;
    CFont* pFont = GetFont();
    if (pFont == nullptr) return;  // the font may not be loaded
    CGUIManager* pGui = CGUIManager::GetInstance();
    CEngine* pEngine = CEngine::GetInstance();
    const float fMaxWidth = GetMaxTextWidth();
    m_iCurrentPage = 0;
    CRntString sSuffix = m_sEmbeddedSpritesSuffix;
    // A label without a suffix of its own uses the second name of its font.
    if (sSuffix.IsEmpty()) sSuffix = pGui->GetFontSecondName(m_sFontName.CStr());
    // A design pixel across, and the line height, in GUI units.
    const float fPixelX = pGui->DesignToScreen(CVector2D(1.0f, 0.0f), iStage).x;
    const float fLineHeight =
        pGui->DesignToScreen(CVector2D(0.0f, static_cast<float>(pFont->GetCharHeight(' ', 0))), iStage).y;

    const uint8_t* pText = reinterpret_cast<const uint8_t*>(m_sDisplayText.CStr());
    const uint32_t uLength = static_cast<uint32_t>(m_sDisplayText.GetLength());
    uint32_t uPos = 0;
    // Starts true so that the first line opens a page.
    bool bNewPage = true;
    SPage* pPage = nullptr;
    CVector2D vLinePos(0.0f, 0.0f);
    while (uPos < uLength) {
        // A page is opened when a line is due and not when the mark is read, so a text ending in
        // "@|" gets no empty last page. With a limit of two lines per page, five lines make pages
        // of 2, 2 and 1.
        if (bNewPage || pPage == nullptr || pPage->m_lines.GetCount() >= static_cast<uint32_t>(m_iMaxLinesPerPage)) {
            pPage = base::mem::New<SPage>(base::mem::E_ALLOC_GUI);
            PROJECT_GUARD(pPage != nullptr, "gui", );
            m_pages.PushBack(pPage);
            vLinePos = CVector2D(0.0f, 0.0f);
            bNewPage = false;
        }
        STextLine* pLine = base::mem::New<STextLine>(base::mem::E_ALLOC_GUI);
        PROJECT_GUARD(pLine != nullptr, "gui", );
        pLine->m_iStage = iStage;
        pLine->m_fX = vLinePos.x;
        pLine->m_fY = vLinePos.y;
        pLine->m_pText = pEngine->CreateText2D();
        if (pLine->m_pText != nullptr) {
            pEngine->AddItemToSceneSlot(pLine->m_pText, iStage);
            pLine->m_pText->SetFont(pFont);
        }
        // The page owns the line from here on, before it is filled, so ClearPages can find it.
        pPage->m_lines.PushBack(pLine);
        float fPenX = vLinePos.x;
        const float fPenY = vLinePos.y;

        // The state from here to the lambdas belongs to one line, so no pending control byte, item
        // or space is carried over to the next.
        bool bLineDone = false;
        bool bItemMode = false;
        bool bAfterColon = false;
        uint8_t uControl = 0;
        uint32_t uItemStart = 0;
        CRntString sItemName("");
        CRntString sItemParam("");
        // What the line was just before its last space.
        bool bHasSpace = false;
        uint32_t uSpacePos = 0;
        uint32_t uSpaceText = 0;
        float fSpaceWidth = 0.0f;
        uint32_t uSpaceItems = 0;
        // Undoes all that was laid out since the last space. If the "d" of "ab cd" does not fit,
        // the line is cut back to "ab" and uPos becomes 3, so the next line starts with "cd".
        const auto backToSpace = [&]() {
            pLine->m_text.Resize(uSpaceText);
            pLine->m_fWidth = fSpaceWidth;
            pLine->m_items.Resize(uSpaceItems);
            uPos = uSpacePos + 1;
        };
        const auto isEmptyLine = [&]() { return pLine->m_text.GetCount() == 0 && pLine->m_items.GetCount() == 0; };
        // Lays out one ordinary character; false when it wrapped.
        const auto layoutChar = [&](uint8_t c) {
            const uint8_t k = uControl;
            const int32_t iWidth = pFont->GetCharWidth(c, k);
            // The minimum width applies to characters without a control byte.
            const bool bMinimum = k == 0 && m_iMinCharWidth >= 1;
            const int32_t iCell = bMinimum ? std::max(m_iMinCharWidth, iWidth) : iWidth;
            const float fAdvance = fPixelX * static_cast<float>(iCell);
            // A character wider than the whole line on an empty line stays there alone.
            if (pLine->m_fWidth + fAdvance > fMaxWidth && !isEmptyLine()) {
                bLineDone = true;
                // The break goes to the last space when the line has one. Otherwise the word is
                // cut: uPos stays on this character, which then opens the next line.
                if (bHasSpace) {
                    backToSpace();
                } else if (c == ' ') {
                    // The space at the break is on neither line.
                    ++uPos;
                } else if (k != 0) {
                    --uPos;  // the control byte goes with it
                }
                uControl = 0;
                return false;
            }
            if (c == ' ' && k == 0) {
                bHasSpace = true;
                // Noted before the space is appended, so a line that breaks here ends without it
                // and its width is not counted.
                uSpacePos = uPos;
                uSpaceText = pLine->m_text.GetCount();
                fSpaceWidth = pLine->m_fWidth;
                uSpaceItems = pLine->m_items.GetCount();
            }
            uint32_t uLeft = 0;
            uint32_t uRight = 0;
            if (bMinimum) {
                // The missing pixels are split around the character, the odd one going to the
                // right: a minimum of 20 and a glyph of 13 leave 7, so 3 go left and 4 right. A
                // glyph wider than the minimum gives a negative number and no gap.
                const int32_t iTotal =
                    static_cast<int32_t>(std::floor(static_cast<float>(m_iMinCharWidth - iWidth) + 0.5f));
                if (iTotal >= 1) {
                    uLeft = static_cast<uint32_t>(iTotal / 2);
                    uRight = static_cast<uint32_t>(iTotal) - uLeft;
                }
            }
            AppendGap(*pLine, uLeft);
            // The control byte must stand directly before its character, after the left gap.
            if (k != 0) pLine->m_text.PushBack(k);
            pLine->m_text.PushBack(c);
            AppendGap(*pLine, uRight);
            uControl = 0;
            pLine->m_fWidth += fAdvance;
            fPenX += fAdvance;
            ++uPos;
            return true;
        };
        // Turns the gathered name and parameter into a picture at the pen and keeps room for it in
        // the text.
        const auto closeItem = [&]() {
            bItemMode = false;
            // An item without a name adds nothing to the line.
            if (sItemName.IsEmpty()) return;
            SEmbeddedSpriteSheetItem item;
            item.m_fX = fPenX;
            item.m_fY = fPenY;
            uint32_t uPixels = 0;
            bool bKeep = true;
            const char* pName = sItemName.CStr();
            // A leading digit marks a symbol: that digit is the table and the rest its code in
            // hexadecimal, so "30041" means table 3 and code 65.
            if (std::isdigit(static_cast<unsigned char>(pName[0])) != 0) {
                item.m_iKind = E_EMBEDDED_SYMBOL;
                item.m_uSymbolTable = static_cast<uint8_t>(pName[0] - '0');
                item.m_uSymbolCode = static_cast<uint16_t>(std::strtoul(pName + 1, nullptr, 16));
                CGUIManager::SSymbolGlyph glyph;
                if (pGui->GetSymbolGlyph(m_sFontName.CStr(), item.m_uSymbolTable, item.m_uSymbolCode, glyph)) {
                    // As an item's: a symbol wider than a gap byte holds counts 255.
                    uPixels = std::min(static_cast<uint32_t>(std::floor(glyph.fPixelWidth + 0.5f)), 255u);
                } else {
                    // The symbol stays in the line with a width of 0.
                    LOG_DEBUG("gui", "Label '%s': no glyph %s", m_sName.CStr(), pName);
                }
            } else {
                item.m_iKind = E_EMBEDDED_ITEM;
                // The parameter is the picture's scale, as 1.5 in "@[Coin:1.5]". Refresh applies
                // it when it is above 0.
                if (!sItemParam.IsEmpty()) item.m_fScale = static_cast<float>(std::atof(sItemParam.CStr()));
                CSpriteSheetItem* pSheetItem = nullptr;
                // The suffixed name is tried first: "Coin" with the suffix "_big" looks for
                // "Coin_big" and falls back to "Coin".
                if (!sSuffix.IsEmpty()) {
                    CRntString sSuffixed = sItemName;
                    sSuffixed += sSuffix;
                    pSheetItem = pGui->FindSpriteSheetItem(sSuffixed.CStr());
                    if (pSheetItem != nullptr) item.m_sName = sSuffixed;
                }
                if (pSheetItem == nullptr) {
                    pSheetItem = pGui->FindSpriteSheetItem(pName);
                    item.m_sName = sItemName;
                }
                if (pSheetItem == nullptr) {
                    LOG_DEBUG("gui", "Label '%s': no sprite-sheet item '%s'", m_sName.CStr(), pName);
                    // An unknown item is dropped and takes no room.
                    bKeep = false;
                } else {
                    const CVector2D vPixels = pGui->ScreenToDesign(pSheetItem->GetScreenSize(iStage), iStage);
                    // The fraction is cut off and the width capped: 31.8 pixels count as 31 and
                    // 300 as 255.
                    uPixels = vPixels.x > 0.0f ? std::min(static_cast<uint32_t>(vPixels.x), 255u) : 0u;
                }
            }
            // Cleared before the return below, so that a dropped item leaves nothing behind for
            // the next one.
            sItemName = "";
            sItemParam = "";
            bAfterColon = false;
            if (!bKeep) return;
            const float fNewWidth = pLine->m_fWidth + fPixelX * static_cast<float>(uPixels);
            // As with characters, a picture too wide for an empty line stays there.
            if (fNewWidth > fMaxWidth && !isEmptyLine()) {
                bLineDone = true;
                // Pictures placed after that space are taken out of the line as well and read
                // again for the next one.
                if (bHasSpace) backToSpace();
                else uPos = uItemStart;  // the whole item moves
                return;
            }
            pLine->m_items.PushBack(item);
            pLine->m_fWidth = fNewWidth;
            // Each line starts at x 0, so pen and line width are the same number.
            fPenX = fNewWidth;
            // The gap in the text moves the following characters past the picture, which is a
            // sprite of its own.
            AppendGap(*pLine, uPixels);
        };

        while (!bLineDone && uPos < uLength && !bNewPage) {
            const uint8_t c = pText[uPos];
            if (bItemMode) {
                if (c == kBar) {
                    bItemMode = false;
                    bNewPage = true;
                    ++uPos;
                } else if (c == kAt) {
                    // A second at sign stands for the character itself, so "a@@b" shows "a@b".
                    bItemMode = false;
                    layoutChar(c);
                } else if (c == '[') {
                    // The opening bracket is skipped: the name is gathered from the at sign on, up
                    // to the closing bracket.
                    ++uPos;
                } else if (c == ':') {
                    bAfterColon = true;
                    ++uPos;
                } else if (c == ']') {
                    ++uPos;
                    closeItem();
                } else {
                    (bAfterColon ? sItemParam : sItemName).Append(reinterpret_cast<const char*>(&c), 1);
                    ++uPos;
                }
            } else if (uControl != 0) {
                // After a control byte the next byte is taken as a character whatever it is, so a
                // bar or an at sign there is drawn and has no markup meaning.
                layoutChar(c);
            } else if (m_bParseSpecialCharacters && c == kBar) {
                bLineDone = true;
                ++uPos;
            } else if (m_bParseSpecialCharacters && c == kAt) {
                bItemMode = true;
                uItemStart = uPos;
                ++uPos;
            } else if (c == kLineFeed) {
                // A line feed breaks the line even when special characters are not parsed.
                bLineDone = true;
                ++uPos;
            } else if (IsControlByte(c)) {
                uControl = c;
                ++uPos;
            } else {
                layoutChar(c);
            }
        }
        vLinePos.y += fLineHeight;
        // The page is as wide as its widest line and as high as all its lines together, which is
        // what autosize uses.
        pPage->m_fWidth = std::max(pPage->m_fWidth, pLine->m_fWidth);
        pPage->m_fHeight += fLineHeight;
    }
    // Sprites are made after all breaks are settled, because breaking a line can still take
    // pictures out of it.
    CreateLineItems();
    // Set back before UpdateScroller, so the scroller shows the top of the new text.
    m_iFirstVisibleLine = 0;
    m_bRedrawDirty = true;
    UpdateScroller();
    // Needs the finished width and height of the first page.
    if (m_bAutosize) ApplyAutosize(iStage);
    m_bLayoutDirty = false;
}

void CLabel::CreateLineItems() {
    CGUIManager* pGui = CGUIManager::GetInstance();
    CEngine* pEngine = CEngine::GetInstance();
    const int32_t iOrder = GetOrder() - 1;
    for (SPage* pPage : m_pages)
        for (STextLine* pLine : pPage->m_lines) {
            if (pLine->m_pText != nullptr && pLine->m_text.GetCount() > 0) {
                // SetText reads up to a zero byte; it is taken off again afterwards so that the
                // count stays that of the laid-out bytes.
                pLine->m_text.PushBack(0);
                pLine->m_pText->SetText(reinterpret_cast<const char*>(pLine->m_text.GetData()));
                pLine->m_text.Resize(pLine->m_text.GetCount() - 1);
            }
            const float fAspect = widgets::SlotAspect(pLine->m_iStage);
            for (SEmbeddedSpriteSheetItem& item : pLine->m_items) {
                if (item.m_iKind == E_EMBEDDED_SYMBOL) {
                    item.m_pSprite = pGui->CreateSymbolSprite(item.m_uSymbolCode, item.m_uSymbolTable,
                                                              m_sFontName.CStr(), pLine->m_iStage, item.m_bPooled);
                } else if (CSpriteSheetItem* pSheetItem = pGui->FindSpriteSheetItem(item.m_sName.CStr())) {
                    item.m_pSprite = pEngine->CreateSprite2D(pSheetItem->GetTextureName().CStr());
                    if (item.m_pSprite != nullptr) {
                        pEngine->AddItemToSceneSlot(item.m_pSprite, pLine->m_iStage);
                        const CSpriteSheetItem::STexUV frame = pSheetItem->GetFrame(0);
                        item.m_pSprite->SetTexCoordStart(CVector2D(frame.m_fU, frame.m_fV));
                        item.m_pSprite->SetTexCoordEnd(CVector2D(frame.m_fDU, frame.m_fDV));
                        item.m_pSprite->SetRotation(frame.m_fAngle);
                        const CVector2D vSize = pSheetItem->GetScreenSize(pLine->m_iStage);
                        // Sprite heights are kept divided by the slot's aspect; Refresh multiplies
                        // by it when it reads a size back.
                        item.m_pSprite->SetSize(CVector2D(vSize.x, vSize.y / fAspect));
                    }
                }
                if (item.m_pSprite == nullptr) continue;
                // Hidden until Refresh has given it a place and a colour.
                item.m_pSprite->SetVisible(false);
                // DestroyLine skips sprites without a stage, so this is needed for the sprite to
                // be given back.
                item.m_iSpriteStage = pLine->m_iStage;
                item.m_pSprite->SetOrder(iOrder);
            }
        }
}

void CLabel::AlignLines() {
    const SPage* pPage = GetPage(m_iCurrentPage);
    if (pPage == nullptr) return;  // no text laid out yet
    const SDisplayTransform& t = GetGlobals().m_transform;
    const float fAvailable = t.m_fSizeX * t.m_fScaleX;
    for (STextLine* pLine : pPage->m_lines) {
        float fOffset = 0.0f;
        // With 0.8 available and a line of 0.5, centring shifts it by 0.15 and right alignment by
        // 0.3. A line wider than the label gets a negative shift and sticks out on the left.
        if (m_iTextAlignment == E_ALIGN_CENTERED) fOffset = (fAvailable - pLine->m_fWidth) / 2.0f;
        else if (m_iTextAlignment == E_ALIGN_RIGHT) fOffset = fAvailable - pLine->m_fWidth;
        pLine->m_fAlignmentOffset = fOffset;
        for (SEmbeddedSpriteSheetItem& item : pLine->m_items)
            item.m_fAlignmentOffset = t.m_fScaleX != 0.0f ? fOffset / t.m_fScaleX : 0.0f;
    }
}

int32_t CLabel::GetVisibleLineCount() {
    // A set number wins over the height, 0 included.
    if (m_iMaxVisibleLines >= 0) return m_iMaxVisibleLines;
    const SDisplayPlacement& global = GetGlobals();
    CFont* pFont = GetFont();
    const int32_t iHeight = pFont != nullptr ? pFont->GetCharHeight(' ', 0) : 0;
    if (global.m_iStage == SDisplayPlacement::kNoStage || iHeight <= 0) return 1;
    const CVector2D vPixels =
        CGUIManager::GetInstance()->ScreenToDesign(CVector2D(0.0f, global.m_transform.m_fSizeY), global.m_iStage);
    // Just whole lines count: 100 design pixels with a font 30 high give 3. At least one line
    // shows, even in a label lower than its font.
    return std::max(1, static_cast<int32_t>(std::floor(vPixels.y / static_cast<float>(iHeight))));
}

int32_t CLabel::GetScrollSteps() {
    const SPage* pPage = GetPage(m_iCurrentPage);
    if (pPage == nullptr) return 0;  // no text laid out yet
    // The number of lines that can be scrolled off the top: 10 lines with 4 visible give 6, and a
    // text that fits gives 0.
    return std::max(0, static_cast<int32_t>(pPage->m_lines.GetCount()) - GetVisibleLineCount());
}

void CLabel::SetScrollPct(int32_t iReserved, float fFraction) {
    (void)iReserved;
    m_iFirstVisibleLine = static_cast<int32_t>(std::floor(fFraction * static_cast<float>(GetScrollSteps()) + 0.5f));
    m_bRedrawDirty = true;
    UpdateScroller();
}

void CLabel::UpdateScroller() {
    CTypedObject* pScroller = GetScroller();
    // The cast below holds for a CScroller; an object of another type is left alone.
    if (!CTypedObject::IsA(pScroller, CScroller::GetStaticType())) return;
    const int32_t iSteps = GetScrollSteps();
    static_cast<CScroller*>(pScroller)->SetScrollPct(
        iSteps > 0 ? static_cast<float>(m_iFirstVisibleLine) / static_cast<float>(iSteps) : 0.0f, false);
}

void CLabel::Refresh() {
    const SDisplayPlacement& global = GetGlobals();
    const int32_t iStage = global.m_iStage;
    if (iStage != SDisplayPlacement::kNoStage && m_pages.GetCount() > 0) {
        // Must come before the lines are placed, since their positions include the offsets it
        // stores.
        AlignLines();
        const int32_t iVisible = GetVisibleLineCount();
        CGUIManager* pGui = CGUIManager::GetInstance();
        CFont* pFont = GetFont();
        const float fFontHeight = pFont != nullptr ? static_cast<float>(pFont->GetCharHeight(' ', 0)) : 0.0f;
        const float fLineHeight = pGui->DesignToScreen(CVector2D(0.0f, fFontHeight), iStage).y;
        const SDisplayTransform& t = global.m_transform;
        const float fLocalLineHeight = t.m_fScaleY != 0.0f ? fLineHeight / t.m_fScaleY : fLineHeight;
        const bool bDrawn = IsDrawn(global);
        int iWidth = 0;
        int iHeight = 0;
        CGUIManager::GetSceneSlotSize(iStage, iWidth, iHeight);
        const float fAspect = widgets::SlotAspect(iStage);
        const float fPixelY = iHeight > 0 ? 1.0f / static_cast<float>(iHeight) : 0.0f;
        const CVector2D vPivot = SDisplayTransform::GetPivotOffset(t);
        const CVector2D vResolved = SDisplayTransform::ResolveOnScreen(t);
        const CVector2D vTopLeft(vResolved.x - vPivot.x, vResolved.y - vPivot.y);
        int32_t iOutline = 0;
        bool bItemsTakeTextColour = false;
        // The outline mode stays 0 unless the label asks for one; its kind then depends on the
        // font.
        if (m_bOutline) iOutline = pGui->GetFontKind(m_sFontName.CStr());
        bItemsTakeTextColour = pGui->GetFontFlag(m_sFontName.CStr());
        const engine::spatial::CColor textColour = ToEngineColour(t.m_color);
        float fScrollOffset = 0.0f;
        // Goes through the other pages too, because their texts and sprites have to be hidden
        // after a change of page.
        for (int32_t iPage = 0; iPage < GetNumPages(); ++iPage) {
            SPage* pPage = m_pages[static_cast<uint32_t>(iPage)];
            for (int32_t i = 0; i < static_cast<int32_t>(pPage->m_lines.GetCount()); ++i) {
                const bool bCurrent = iPage == m_iCurrentPage;
                // Moves the page up by the first visible line's own y: if that line lies at 0.1,
                // the offset is -0.1 and it lands at the label's top. Found before the second
                // loop, which adds it to each visible line.
                if (bCurrent && i == m_iFirstVisibleLine)
                    fScrollOffset = -pPage->m_lines[static_cast<uint32_t>(i)]->m_fY;
            }
            for (int32_t i = 0; i < static_cast<int32_t>(pPage->m_lines.GetCount()); ++i) {
                STextLine* pLine = pPage->m_lines[static_cast<uint32_t>(i)];
                const bool bVisible =
                    bDrawn && iPage == m_iCurrentPage && i >= m_iFirstVisibleLine && i < m_iFirstVisibleLine + iVisible;
                if (pLine->m_pText != nullptr) pLine->m_pText->SetVisible(bVisible);
                if (!bVisible) {
                    // The sprites are separate from the text item, so hiding the text would leave
                    // them on screen.
                    for (SEmbeddedSpriteSheetItem& item : pLine->m_items)
                        if (item.m_pSprite != nullptr) item.m_pSprite->SetVisible(false);
                    continue;
                }
                if (CText2D* pText = pLine->m_pText) {
                    pText->SetSpecialMode(iOutline);
                    const CVector2D vPosition(vTopLeft.x + pLine->m_fX + pLine->m_fAlignmentOffset,
                                              vTopLeft.y + pLine->m_fY + fScrollOffset);
                    pText->SetReferenceSize(CGUIManager::kDesignWidth, CGUIManager::kDesignHeight);
                    // A text draws from its text position; the item's own place is not read.
                    pText->SetTextPosition(widgets::ToHud(vPosition, fAspect));
                    pText->SetShaderValue(widgets::kColourFactor);
                    pText->SetColor(textColour);
                    pText->SetShaderSwitch(m_uBlendMode != 0);
                    if (m_uBlendMode != 0) pText->SetRect(widgets::ToClipRect(m_alphaMaskArea));
                }
                for (SEmbeddedSpriteSheetItem& item : pLine->m_items) {
                    CSprite2D* pSprite = item.m_pSprite;
                    if (pSprite == nullptr) continue;
                    CVector2D vSize;
                    CSpriteSheetItem* pSheetItem = nullptr;
                    if (item.m_iKind == E_EMBEDDED_ITEM) {
                        // Looked up by name on each refresh, so no pointer to a sheet item is kept
                        // between them.
                        pSheetItem = pGui->FindSpriteSheetItem(item.m_sName.CStr());
                        if (pSheetItem != nullptr) vSize = pSheetItem->GetScreenSize(iStage);
                        if (item.m_fScale > 0.0f) vSize = CVector2D(vSize.x * item.m_fScale, vSize.y * item.m_fScale);
                    } else {
                        pSprite->GetSize(vSize);
                        // Brings the sprite's height back from the slot's aspect to GUI units.
                        vSize.y *= fAspect;
                    }
                    // Centres the picture in the line's height: in a line of 0.06 a picture of
                    // 0.04 starts 0.01 below the line's top.
                    CVector2D vItemTopLeft(
                        vTopLeft.x + pLine->m_fAlignmentOffset + item.m_fX,
                        vTopLeft.y + (fLocalLineHeight - vSize.y) / 2.0f + item.m_fY + fScrollOffset);
                    CVector2D vCentre(vItemTopLeft.x + vSize.x / 2.0f, vItemTopLeft.y + vSize.y / 2.0f);
                    // Symbols sit one screen pixel higher than other pictures.
                    if (item.m_iKind == E_EMBEDDED_SYMBOL) vCentre.y -= fPixelY;
                    pSprite->SetPosition(widgets::ToHud(vCentre, fAspect), t.m_fDepth);
                    if (pSheetItem != nullptr) pSprite->SetRotation(pSheetItem->GetFrame(0).m_fAngle + t.m_fAngle);
                    if (item.m_iKind == E_EMBEDDED_ITEM && item.m_fScale > 0.0f)
                        pSprite->SetSize(CVector2D(vSize.x, vSize.y / fAspect));
                    engine::spatial::CColor colour = t.m_color;
                    // Sheet items keep their own colours: white replaces the label's colour while
                    // its alpha still applies. Symbols, the named trademark item and pictures in a
                    // font with the flag set take the text colour.
                    if (item.m_iKind == E_EMBEDDED_ITEM && !(item.m_sName == "SimbolTrademark") &&
                        !bItemsTakeTextColour) {
                        colour.r = 1.0f;
                        colour.g = 1.0f;
                        colour.b = 1.0f;
                    }
                    pSprite->SetColor(ToEngineColour(colour));
                    pSprite->SetShaderValue(widgets::kColourFactor);
                    pSprite->SetShaderSwitch(m_uBlendMode != 0);
                    if (m_uBlendMode != 0) pSprite->SetRect(widgets::ToClipRect(m_alphaMaskArea));
                    pSprite->SetRenderFlag(m_bAutoFade);
                    pSprite->SetVisible(true);
                }
            }
        }
    }
    m_bRedrawDirty = false;
    // Runs last and in each case, even when there was nothing to place.
    ApplySortKey();
}

void CLabel::ApplyAutosize(int32_t iStage) {
    (void)iStage;
    const SPage* pPage = GetPage(m_iCurrentPage);
    if (pPage == nullptr) return;  // no text laid out yet
    // With the flag set the label keeps its own width and just the height follows the text.
    const float fWidth = m_bIgnoreTextWidthAutosize ? m_local.m_transform.m_fSizeX : pPage->m_fWidth;
    SetSize(CVector2D(fWidth, pPage->m_fHeight));
}

CVector2D CLabel::GetTextEndPosition() {
    const SPage* pPage = GetPage(m_iCurrentPage);
    if (pPage != nullptr && pPage->m_lines.GetCount() > 0) {
        const STextLine* pLine = pPage->m_lines[pPage->m_lines.GetCount() - 1];
        // The end of the last line, measured from the label's left edge: an offset of 0.15 and a
        // width of 0.5 give 0.65.
        return CVector2D(pLine->m_fX + pLine->m_fAlignmentOffset + pLine->m_fWidth, pLine->m_fY);
    }
    // Without lines, the place where a first character would go: the middle, the right edge or the
    // left edge, by alignment.
    const float fWidth = m_local.m_transform.m_fSizeX;
    if (m_iTextAlignment == E_ALIGN_CENTERED) return CVector2D(fWidth / 2.0f, 0.0f);
    if (m_iTextAlignment == E_ALIGN_RIGHT) return CVector2D(fWidth, 0.0f);
    return CVector2D(0.0f, 0.0f);
}

}  // namespace GUI
