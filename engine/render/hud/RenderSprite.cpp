// The HUD sprite render item.
#include "engine/render/hud/RenderSprite.h"
#include "base/log/Assert.h"

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/TextureResource.h"
#include "graphics/sprites/Sprite.h"

namespace engine::render {

using qvapi::geom::CSprite;

// Each sprite item owns one CSprite and passes matrix, colours, texture coordinates and clip
// settings straight to it. LoadResource makes the sprite, registers it with the gfx item manager
// and, given a name, loads a texture resource that stays held while the sprite uses its image.
// Calls that need the sprite do nothing before that load, so their values have to be set after it.
// The user flag, user value, blend preset and draw flag are stored in this class instead.
// ReleaseGfxItem and the destructor give back both the texture and the sprite.
CRenderSprite::CRenderSprite() { AddInterface("CRenderSprite", this); }

// Both helpers return early on a null pointer and clear it when done, so an item that was already
// released is not freed twice.
CRenderSprite::~CRenderSprite() {
    ReleaseTexture();
    DestroySprite();
}

int CRenderSprite::GetCategory() { return E_RENDER_CATEGORY_SPRITE; }
int CRenderSprite::GetKind() { return E_RENDER_KIND_DEFAULT; }
qvapi::item::IGfxItem* CRenderSprite::GetGfxItem() { return m_pSprite; }
void CRenderSprite::Refresh() {}

void CRenderSprite::ReleaseTexture() {
    if (m_pTextureResource == nullptr) return;  // none loaded
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    // Gives back the hold that LoadResource took. If the manager is already gone, just the pointer
    // is dropped.
    if (pResources != nullptr) pResources->ReleaseResource(m_pTextureResource);
    m_pTextureResource = nullptr;
}

void CRenderSprite::DestroySprite() {
    if (m_pSprite == nullptr) return;  // not loaded yet
    qvapi::item::CGfxItemManager* pManager = qvapi::item::CGfxItemManager::GetInstance();
    // The sprite is deleted by hand only when there is no manager or its Destroy answers false.
    // OnDestroying then runs first, as the counterpart of OnCreated in LoadResource.
    if (pManager == nullptr || !pManager->Destroy(m_pSprite)) {
        m_pSprite->OnDestroying();
        base::mem::Delete(m_pSprite);
    }
    m_pSprite = nullptr;
}

void CRenderSprite::ReleaseGfxItem() {
    ReleaseTexture();
    DestroySprite();
}

void CRenderSprite::Update(float /*dt*/) {
    if (m_pSprite != nullptr) m_pSprite->Rebuild();
}

void CRenderSprite::LoadResource(base::res::CRes* pResource) {
    DestroySprite();
    // A second load drops the texture of the first (it would otherwise stay referenced).
    ReleaseTexture();
    m_pSprite = base::mem::New<CSprite>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_pSprite != nullptr, "render");
    m_pSprite->OnCreated();
    // The gfx item manager must exist by the time a sprite is loaded.
    qvapi::item::CGfxItemManager::GetInstance()->Register(m_pSprite);
    // The sprite is already made and registered here, so an early return still leaves a usable
    // item.
    if (pResource == nullptr || pResource->GetName().IsEmpty()) return;  // an untextured sprite
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    // The descriptor passed in serves only for its name. What is held, and later released, is the
    // resource this call returns.
    m_pTextureResource =
        pResources->LoadResource(pResource->GetName(), base::res::E_RES_KIND_RENDER, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(m_pTextureResource != nullptr, "render");
    // The named resource may be no texture, or a texture without its image: untextured then.
    auto* pRender = dynamic_cast<qvapi::res::CRenderRes*>(m_pTextureResource->Query(base::res::E_RES_KIND_RENDER));
    // The resource stays held even when it turns out to be no texture; ReleaseTexture gives it
    // back later.
    if (pRender == nullptr || pRender->GetType() != qvapi::res::RRT_TEXTURE) return;
    const qvapi::res::CTextureResource* pTexture = pRender->GetTextureResource();
    if (pTexture == nullptr || pTexture->pTexture == nullptr) return;
    m_uTextureWidth = pTexture->pTexture->uWidth;
    m_uTextureHeight = pTexture->pTexture->uHeight;
    // The sprite receives a pointer to the resource's image, which is why the resource is kept in
    // m_pTextureResource.
    m_pSprite->SetTexture(pTexture->pTexture);
}

void CRenderSprite::SetMatrix(const base::math::CMatrix4x4& m) {
    if (m_pSprite != nullptr) m_pSprite->SetTransform(m);
}

void CRenderSprite::SetColour(float r, float g, float b, float a) {
    if (m_pSprite == nullptr) return;  // not loaded yet
    for (int iCorner = 0; iCorner < 4; ++iCorner) m_pSprite->SetCornerColour(iCorner, r, g, b, a);
}

void CRenderSprite::SetTexCoords(const base::math::CVector2D& origin, const base::math::CVector2D& extent) {
    if (m_pSprite == nullptr) return;  // not loaded yet
    // Vertices: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    m_pSprite->SetTexCoord(1, origin.x, origin.y);
    // The v coordinate grows downwards. Origin (0.25, 0.5) with extent (0.5, 0.25) gives top-left
    // (0.25, 0.5), top-right (0.75, 0.5), bottom-left (0.25, 0.75) and bottom-right (0.75, 0.75).
    m_pSprite->SetTexCoord(2, origin.x + extent.x, origin.y);
    m_pSprite->SetTexCoord(0, origin.x, origin.y + extent.y);
    m_pSprite->SetTexCoord(3, origin.x + extent.x, origin.y + extent.y);
}

unsigned CRenderSprite::GetTextureWidth() { return m_uTextureWidth; }
unsigned CRenderSprite::GetTextureHeight() { return m_uTextureHeight; }

// The number is stored even without a sprite, but the blend values reach just the current one, so
// the preset has to be set again after a load.
void CRenderSprite::SetBlendPreset(int iPreset) {
    m_iBlendPreset = iPreset;
    if (m_pSprite == nullptr) return;  // not loaded yet
    // With source alpha 0.25 this mixes 0.25 of the sprite with 0.75 of the background; preset 1
    // adds the same 0.25 to the full background.
    if (iPreset == 0) m_pSprite->SetBlendValues(0, 6, 7);
    if (iPreset == 1) m_pSprite->SetBlendValues(0, 6, 1);
}

int CRenderSprite::GetBlendPreset() { return m_iBlendPreset; }
void CRenderSprite::SetUserFlag(bool b) { m_bUserFlag = b; }
bool CRenderSprite::GetUserFlag() { return m_bUserFlag; }
void CRenderSprite::SetUserValue(float f) { m_fUserValue = f; }
float CRenderSprite::GetUserValue() { return m_fUserValue; }

// Ignored without a sprite. The stored flag outlives the sprite: GetDrawFlag answers false after a
// release, and the old value again after the next load.
void CRenderSprite::SetDrawFlag(bool b) {
    if (m_pSprite != nullptr) m_bDrawFlag = b;
}

bool CRenderSprite::GetDrawFlag() { return m_pSprite != nullptr && m_bDrawFlag; }

void CRenderSprite::SetClipValue(float f) {
    if (m_pSprite != nullptr) m_pSprite->SetShaderValue(f);
}

float CRenderSprite::GetClipValue() { return m_pSprite != nullptr ? m_pSprite->GetShaderValue() : 0.0f; }

void CRenderSprite::SetClipFlag(bool b) {
    if (m_pSprite != nullptr) m_pSprite->SetShaderSwitch(b ? 1 : 0);
}

bool CRenderSprite::GetClipFlag() { return m_pSprite != nullptr && m_pSprite->GetShaderSwitch() != 0; }

void CRenderSprite::SetClipRect(const SClipRect& rect) {
    if (m_pSprite == nullptr) return;  // not loaded yet
    float afStored[6];
    // The encoded rectangle is six floats, spread over the sprite's three pairs. GetClipRect
    // collects them in the same order, and the two must stay in step.
    EncodeClipRect(rect, afStored);
    m_pSprite->SetPair0(afStored[0], afStored[1]);
    m_pSprite->SetPair1(afStored[2], afStored[3]);
    m_pSprite->SetPair2(afStored[4], afStored[5]);
}

void CRenderSprite::GetClipRect(SClipRect& out) {
    if (m_pSprite == nullptr) return;  // not loaded yet
    const float afStored[6] = {m_pSprite->GetPair0()[0], m_pSprite->GetPair0()[1], m_pSprite->GetPair1()[0],
                               m_pSprite->GetPair1()[1], m_pSprite->GetPair2()[0], m_pSprite->GetPair2()[1]};
    out = DecodeClipRect(afStored);
}

void CRenderSprite::SetBlendMode(int iMode) {
    // The test is made on the signed value before the cast, so -1 becomes 0 and not a huge
    // unsigned number.
    if (m_pSprite != nullptr) m_pSprite->SetModeValue(iMode == 1 || iMode == 2 ? uint32_t(iMode) : 0u);
}

int CRenderSprite::GetBlendMode() { return m_pSprite != nullptr ? int(m_pSprite->GetModeValue()) : 0; }

}  // namespace engine::render
