// The font handle and its text measuring.
#include "engine/items/hud/Font.h"

#include "base/log/Assert.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/hud/RenderFont.h"
#include "graphics/fonts/FontResource.h"
#include "graphics/res/RenderRes.h"

namespace engine::items::hud {

using base::math::CVector2D;
using engine::render::IRenderFont;

namespace {

// Characters are bytes of the game's text encoding.
constexpr int32_t kLastChar = 255;

}  // namespace

CFont::CFont(uint32_t uId) : IItem(uId) {
    m_pRenderItem = engine::render::CRenderSystem::CreateRenderFont();
    PROJECT_GUARD(m_pRenderItem != nullptr, "items");
    m_pRenderFont = static_cast<engine::render::CRenderFont*>(m_pRenderItem->GetInterface("CRenderFont"));
    m_pWeakTarget = base::mem::New<base::global::CWeakRefTarget<IRenderFont>>(base::mem::E_ALLOC_GRX, m_pRenderFont);
    if (m_pWeakTarget != nullptr) m_pWeakTarget->AddRef();
}

CFont::~CFont() {
    if (m_pWeakTarget != nullptr) {
        m_pWeakTarget->ClearObject();
        m_pWeakTarget->DropRef();
        m_pWeakTarget = nullptr;
    }
    m_pRenderFont = nullptr;
    // No render item when its allocation failed; then no render font either.
    if (m_pRenderItem == nullptr) return;
    base::mem::Delete(m_pRenderItem);
    m_pRenderItem = nullptr;
}

void CFont::Init() {
    if (m_pRenderItem != nullptr) m_pRenderItem->Refresh();
}

void CFont::Release() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ReleaseGfxItem();
}

void CFont::OnResourceSet() {
    if (m_pRenderItem != nullptr) m_pRenderItem->LoadResource(m_pResource);
}

const char* CFont::GetTextureName() const {
    const qvapi::res::CFontResource* pFont = GetFontData();
    if (pFont == nullptr) return nullptr;
    uint32_t uOffset = 0;
    // Loading checked the name; an image read here is still read through its bounds.
    if (!pFont->data.ReadWord(qvapi::res::FontLayout::kTextureName, uOffset)) return nullptr;
    return pFont->data.Text(uOffset);
}

const qvapi::res::CFontResource* CFont::GetFontData() const {
    // A font made without a resource, or whose request failed, has no font data.
    if (m_pResource == nullptr) return nullptr;
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(m_pResource->Query(base::res::E_RES_KIND_RENDER));
    if (pRender == nullptr || pRender->GetType() != qvapi::res::RRT_FONT) return nullptr;
    return qvapi::res::GetFontResource(pRender);
}

int32_t CFont::GetCharWidth(int32_t iChar, int32_t iPage) {
    if (m_pRenderFont == nullptr || iChar < 0 || iChar > kLastChar) return 0;
    const int iIndex = m_pRenderFont->GetGlyphIndex(static_cast<unsigned char>(iChar), iPage);
    CVector2D size(0.0f, 0.0f);
    m_pRenderFont->GetGlyphSize(iIndex, size);
    return static_cast<int32_t>(size.x);
}

int32_t CFont::GetCharHeight(int32_t /*iChar*/, int32_t /*iPage*/) {
    return m_pRenderFont != nullptr ? static_cast<int32_t>(m_pRenderFont->GetLineHeight()) : 0;
}

const uint8_t* CFont::GetSymbolTable(base::global::CStrId table) {
    const qvapi::res::CFontResource* pFont = GetFontData();
    return pFont != nullptr ? pFont->GetTableReference(table) : nullptr;
}

void CFont::GetSymbolMetrics(base::global::CStrId table, uint32_t uCode, CVector2D& start, CVector2D& size) {
    // Without a render font or font data the metrics stay as they are.
    if (m_pRenderFont == nullptr || GetFontData() == nullptr) return;
    start = CVector2D(0.0f, 0.0f);
    size = CVector2D(0.0f, 0.0f);
    m_pRenderFont->GetTableGlyphUV(uCode, table, start, size);
}

void CFont::GetSymbolSize(base::global::CStrId table, uint32_t uCode, CVector2D& size) {
    // Without a render font or font data the size stays as it is.
    if (m_pRenderFont == nullptr || GetFontData() == nullptr) return;
    size = CVector2D(0.0f, 0.0f);
    m_pRenderFont->GetTableGlyphSize(uCode, table, size);
}

}  // namespace engine::items::hud
