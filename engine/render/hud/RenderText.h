// CRenderText: the render item behind a 2-D text handle: the text laid out
// as one row of grid-mesh cells, one per glyph, with a font item. Font,
// colour and text changes are collected and applied in Update, in that
// order; a colour change alone recolours the cells in place.
#pragma once

#include "base/global/RntString.h"
#include "engine/render/hud/IRenderText.h"
#include "engine/render/renderItems/RenderItem.h"
#include "engine/spatial/Color.h"

namespace qvapi::geom {
class CGridMesh;
}

namespace engine::render {

class CRenderText : public CRenderItem, public virtual IRenderText {
public:
    CRenderText();
    ~CRenderText() override;

    int GetCategory() override;
    int GetKind() override;
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Makes the mesh (a new one replaces the old; the text is laid out again).
    void Refresh() override;
    void ReleaseGfxItem() override;
    void Update(float dt) override;
    void LoadResource(base::res::CRes* pResource) override;

    void SetFont(IRenderFont* pFont) override;
    IRenderFont* GetFont() override;
    void SetPosition(const base::math::CVector3D& v) override;
    const base::math::CVector3D& GetPosition() override;
    void SetColour(float r, float g, float b, float a) override;
    void GetColour(float& r, float& g, float& b, float& a) override;
    void SetText(const char* pText) override;
    const char* GetText() override;
    void SetScale(const base::math::CVector2D& v) override;
    const base::math::CVector2D& GetScale() override;
    void SetBlendMode(int iMode) override;
    int GetBlendMode() override;
    int GetTextWidth() override;
    int GetLineHeight() override;
    void SetReferenceWidth(unsigned n) override;
    void SetUserFlag(bool b) override;
    bool GetUserFlag() override;
    void SetDrawFlag(bool b) override;
    bool GetDrawFlag() override;
    void SetClipValue(float f) override;
    float GetClipValue() override;
    void SetClipFlag(bool b) override;
    bool GetClipFlag() override;
    void SetClipRect(const SClipRect& rect) override;
    void GetClipRect(SClipRect& out) override;

    qvapi::geom::CGridMesh* GetMesh() const { return m_pMesh; }
    float GetAdvanceScale() const { return m_fAdvanceScale; }
    float GetHeightScale() const { return m_fHeightScale; }

private:
    // One cell of the text: a glyph byte on a page, or a gap.
    struct SCell {
        unsigned char uByte = 0;
        int iPage = 0;
        bool bGap = false;
    };
    // Calls f(cell) for every cell of the text.
    template <class F>
    void ForEachCell(F&& f) const;
    int CountCells() const;
    void Layout();

    qvapi::geom::CGridMesh* m_pMesh = nullptr;
    IRenderFont* m_pFont = nullptr;
    bool m_bUserFlag = false;
    base::math::CVector3D m_position{0.0f, 0.0f, 0.0f};
    base::math::CVector2D m_scale{0.0f, 0.0f};
    engine::spatial::CColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    base::global::CRntString m_text;
    float m_fAdvanceScale = 1.0f;
    float m_fHeightScale = 1.0f;
    bool m_bFontDirty = false;
    bool m_bTextDirty = false;
    bool m_bColourDirty = false;
    // The mesh has no draw flag of its own.
    bool m_bDrawFlag = false;
};

}  // namespace engine::render
