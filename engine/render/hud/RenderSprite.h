// CRenderSprite: the render item behind a HUD sprite handle: a CSprite gfx
// item, its texture resource (held until release) and the values callers
// store on it.
#pragma once

#include "engine/render/hud/IRenderSprite.h"
#include "engine/render/renderItems/RenderItem.h"

namespace qvapi::geom {
class CSprite;
}

namespace engine::render {

class CRenderSprite : public CRenderItem, public virtual IRenderSprite {
public:
    CRenderSprite();
    ~CRenderSprite() override;

    int GetCategory() override;
    int GetKind() override;
    qvapi::item::IGfxItem* GetGfxItem() override;
    void Refresh() override;
    void ReleaseGfxItem() override;
    void Update(float dt) override;
    // A new sprite; with a descriptor, its texture when it is one.
    void LoadResource(base::res::CRes* pResource) override;

    void SetMatrix(const base::math::CMatrix4x4& m) override;
    void SetColour(float r, float g, float b, float a) override;
    void SetTexCoords(const base::math::CVector2D& origin, const base::math::CVector2D& extent) override;
    unsigned GetTextureWidth() override;
    unsigned GetTextureHeight() override;
    void SetBlendPreset(int iPreset) override;
    int GetBlendPreset() override;
    void SetUserFlag(bool b) override;
    bool GetUserFlag() override;
    void SetUserValue(float f) override;
    float GetUserValue() override;
    void SetDrawFlag(bool b) override;
    bool GetDrawFlag() override;
    void SetClipValue(float f) override;
    float GetClipValue() override;
    void SetClipFlag(bool b) override;
    bool GetClipFlag() override;
    void SetClipRect(const SClipRect& rect) override;
    void GetClipRect(SClipRect& out) override;
    void SetBlendMode(int iMode) override;
    int GetBlendMode() override;

    qvapi::geom::CSprite* GetSprite() const { return m_pSprite; }

private:
    void ReleaseTexture();
    void DestroySprite();

    qvapi::geom::CSprite* m_pSprite = nullptr;
    unsigned m_uTextureWidth = 0;
    unsigned m_uTextureHeight = 0;
    bool m_bUserFlag = true;
    float m_fUserValue = 0.0f;
    int m_iBlendPreset = 0;
    base::res::CRes* m_pTextureResource = nullptr;
    // The sprite gfx item has no filter switch; the flag is kept here.
    bool m_bDrawFlag = false;
};

}  // namespace engine::render
