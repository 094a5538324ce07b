// The text render item.
#include "engine/render/hud/RenderText.h"

#include <cstdint>

#include "base/mem/Memory.h"
#include "engine/render/hud/GridMeshFactory.h"
#include "engine/render/hud/IRenderFont.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/sprites/GridMesh.h"

namespace engine::render {

namespace {

// A byte from 1 to 8 names the glyph page of the byte after it, so the bytes 3, 65 make one cell:
// glyph byte 65 on page 3.
constexpr unsigned char kLastPagePrefix = 8;
constexpr unsigned char kGapPrefix = 9;

}  // namespace

CRenderText::CRenderText() { AddInterface("CRenderText", this); }

CRenderText::~CRenderText() { ReleaseGfxItem(); }

int CRenderText::GetCategory() { return E_RENDER_CATEGORY_TEXT; }
int CRenderText::GetKind() { return E_RENDER_KIND_DEFAULT; }
qvapi::item::IGfxItem* CRenderText::GetGfxItem() { return m_pMesh; }
void CRenderText::LoadResource(base::res::CRes* /*pResource*/) {}

// The old mesh goes first, because the assignment below would lose the only pointer to it held
// here. Nothing is drawn into the new mesh yet; the next Update with a font does that from the
// stored font, colour and text.
void CRenderText::Refresh() {
    ReleaseGfxItem();
    m_pMesh = CreateGridMesh(qvapi::item::CGfxItemManager::GetInstance(), nullptr);
    // A new mesh is empty: everything is applied to it again.
    m_bFontDirty = m_bColourDirty = m_bTextDirty = true;
}

void CRenderText::ReleaseGfxItem() {
    if (m_pMesh == nullptr) return;  // not loaded yet
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    // The mesh is torn down by hand only when there is no manager or its Destroy returns false.
    if (pManager == nullptr || !pManager->Destroy(m_pMesh)) {
        m_pMesh->OnDestroying();
        base::mem::Delete(m_pMesh);
    }
    // Cleared so that a second call, such as the destructor's after an explicit release, returns
    // at the top.
    m_pMesh = nullptr;
}

// The one parser of the text's byte format. CountCells, Layout and GetTextWidth all go through it,
// so the number of columns built and the number of columns filled agree.
template <class F>
void CRenderText::ForEachCell(F&& f) const {
    // Read as unsigned, since bytes from 128 up would be negative where char is signed.
    const auto* p = reinterpret_cast<const unsigned char*>(m_text.CStr());
    const int32_t iLength = m_text.GetLength();
    for (int32_t i = 0; i < iLength; ++i) {
        const unsigned char c = p[i];
        SCell cell;
        if (c >= 1 && c <= kGapPrefix) {
            // A prefix as the last byte makes no cell.
            if (i + 1 >= iLength) break;
            // The byte after a prefix is taken as data whatever its value. In 9, 9, 65 the second
            // 9 is the width of the gap, and 65 is then a plain glyph on page 0.
            cell.uByte = p[++i];
            cell.bGap = c == kGapPrefix;
            cell.iPage = c <= kLastPagePrefix ? c : 0;
        } else {
            cell.uByte = c;
        }
        f(cell);
    }
}

int CRenderText::CountCells() const {
    int iCount = 0;
    ForEachCell([&iCount](const SCell&) { ++iCount; });
    return iCount;
}

// Needs a font, and a mesh already built with one column per cell of the current text; Update sees
// to both.
void CRenderText::Layout() {
    int iColumn = 0;
    ForEachCell([&](const SCell& cell) {
        base::math::CVector2D origin(0.0f, 0.0f);
        base::math::CVector2D size(0.0f, 0.0f);
        float fWidth = 0.0f;
        if (cell.bGap) {
            // The gap byte is signed, so a gap can pull the following text back: 250 becomes -6.
            fWidth = static_cast<float>(static_cast<int8_t>(cell.uByte));
        } else {
            const int iIndex = m_pFont->GetGlyphIndex(cell.uByte, cell.iPage);
            // An index outside the glyphs leaves the width 0 and the rectangle empty.
            base::math::CVector2D glyphSize(0.0f, 0.0f);
            m_pFont->GetGlyphSize(iIndex, glyphSize);
            m_pFont->GetGlyphUV(iIndex, origin, size);
            fWidth = glyphSize.x;
        }
        m_pMesh->SetColumnWidth(iColumn, fWidth * m_fAdvanceScale);
        m_pMesh->SetCellTexture(origin.x, origin.y, size.x, size.y, iColumn, 0);
        ++iColumn;
    });
}

void CRenderText::Update(float /*dt*/) {
    // Returning here leaves the dirty flags set, so changes made before the font or mesh exists
    // are applied by the first Update that has both.
    if (m_pFont == nullptr || m_pMesh == nullptr) return;  // no font set, or not loaded yet
    m_pMesh->SetPosition(m_position.x, m_position.y, m_position.z);
    m_pMesh->SetVector3(m_scale.x, m_scale.y, 1.0f);
    if (m_bFontDirty) {
        const float fRowHeight = m_pFont->GetLineHeight() * m_fHeightScale;
        m_pMesh->SetDefaultRowHeight(fRowHeight);
        m_pMesh->SetTexture(m_pFont->GetTexture());
        // With new text pending, m_text no longer matches the mesh's columns, so a layout here
        // could address the wrong number of cells. The text step below lays out with the new font
        // anyway.
        if (!m_bTextDirty) {
            m_pMesh->SetRowHeight(0, fRowHeight);
            Layout();
        }
        m_bFontDirty = false;
    }
    if (m_bColourDirty) {
        const qvapi::geom::SColour4f colour{m_colour.r, m_colour.g, m_colour.b, m_colour.a};
        m_pMesh->SetColour(colour);
        // Existing cells are recoloured one by one only when the text step is not about to rebuild
        // them.
        if (!m_bTextDirty) {
            for (int32_t i = 0; i < m_pMesh->GetColumnCount(); ++i) m_pMesh->SetCellColour(colour, i, 0);
        }
        m_bColourDirty = false;
    }
    if (m_bTextDirty) {
        // The mesh is asked for one column per cell in a single row, and cells are written only if
        // Build accepts that size.
        if (m_pMesh->Build(CountCells(), 1)) Layout();
        m_bTextDirty = false;
    }
    // These run on every Update that gets this far, after the dirty steps, so the upload includes
    // the widths and heights set above.
    m_pMesh->UpdateColumns();
    m_pMesh->UpdateRows();
    m_pMesh->Upload();
}

// The font is borrowed: it is never deleted here and must stay alive while it is set. Null makes
// Update do nothing.
void CRenderText::SetFont(IRenderFont* pFont) {
    m_pFont = pFont;
    m_bFontDirty = true;
}

IRenderFont* CRenderText::GetFont() { return m_pFont; }
void CRenderText::SetPosition(const base::math::CVector3D& v) { m_position = v; }
const base::math::CVector3D& CRenderText::GetPosition() { return m_position; }

void CRenderText::SetColour(float r, float g, float b, float a) {
    m_colour = engine::spatial::CColor(r, g, b, a);
    m_bColourDirty = true;
}

void CRenderText::GetColour(float& r, float& g, float& b, float& a) {
    r = m_colour.r;
    g = m_colour.g;
    b = m_colour.b;
    a = m_colour.a;
}

void CRenderText::SetText(const char* pText) {
    m_text.Assign(pText != nullptr ? pText : "");
    m_bTextDirty = true;
}

const char* CRenderText::GetText() { return m_text.CStr(); }
void CRenderText::SetScale(const base::math::CVector2D& v) { m_scale = v; }
const base::math::CVector2D& CRenderText::GetScale() { return m_scale; }

void CRenderText::SetBlendMode(int iMode) {
    // Values other than 1 and 2 become 0, so 3 and -1 both select mode 0.
    if (m_pMesh != nullptr) m_pMesh->SetModeValue(iMode == 1 || iMode == 2 ? uint32_t(iMode) : 0u);
}

int CRenderText::GetBlendMode() {
    if (m_pMesh == nullptr) return 0;  // not loaded yet
    const uint32_t uMode = m_pMesh->GetModeValue();
    return uMode == 1 || uMode == 2 ? int(uMode) : 0;
}

// Works from the font and text alone, without a mesh, and gives the width in the font's units,
// before the advance scale.
int CRenderText::GetTextWidth() {
    if (m_pFont == nullptr) return 0;  // no font set
    int iWidth = 0;
    ForEachCell([&](const SCell& cell) {
        if (cell.bGap) {
            iWidth += static_cast<int8_t>(cell.uByte);
            return;
        }
        // The glyph on its own page, as the layout reads it.
        const int iIndex = m_pFont->GetGlyphIndex(cell.uByte, cell.iPage);
        if (iIndex < 0) return;
        base::math::CVector2D size(0.0f, 0.0f);
        m_pFont->GetGlyphSize(iIndex, size);
        // Each width is truncated before it is added, so two glyphs 7.6 wide give 14, not 15.
        iWidth += static_cast<int>(size.x);
    });
    return iWidth;
}

int CRenderText::GetLineHeight() { return m_pFont != nullptr ? static_cast<int>(m_pFont->GetLineHeight()) : 0; }

void CRenderText::SetReferenceWidth(unsigned n) {
    // A width of 0 would divide by zero: the scales stay as they are.
    if (n == 0) return;
    // One factor serves both directions, which keeps the glyphs' proportions. With n = 800 it is
    // 0.0025, so a glyph 12 wide gets a column 0.03 wide.
    m_fAdvanceScale = m_fHeightScale = 2.0f / static_cast<float>(n);
}

void CRenderText::SetUserFlag(bool b) { m_bUserFlag = b; }
bool CRenderText::GetUserFlag() { return m_bUserFlag; }

void CRenderText::SetDrawFlag(bool b) {
    if (m_pMesh != nullptr) m_bDrawFlag = b;
}

bool CRenderText::GetDrawFlag() { return m_pMesh != nullptr && m_bDrawFlag; }

void CRenderText::SetClipValue(float f) {
    if (m_pMesh != nullptr) m_pMesh->SetShaderValue(f);
}

float CRenderText::GetClipValue() { return m_pMesh != nullptr ? m_pMesh->GetShaderValue() : 0.0f; }

void CRenderText::SetClipFlag(bool b) {
    if (m_pMesh != nullptr) m_pMesh->SetShaderSwitch(b ? 1u : 0u);
}

bool CRenderText::GetClipFlag() { return m_pMesh != nullptr && m_pMesh->GetShaderSwitch() != 0; }

void CRenderText::SetClipRect(const SClipRect& rect) {
    if (m_pMesh != nullptr) EncodeClipRect(rect, m_pMesh->GetRectangle());
}

void CRenderText::GetClipRect(SClipRect& out) {
    // Without a mesh, out keeps whatever the caller put in it.
    if (m_pMesh != nullptr) out = DecodeClipRect(m_pMesh->GetRectangle());
}

}  // namespace engine::render
