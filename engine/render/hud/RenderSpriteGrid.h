// CRenderSpriteGrid: the render item behind a sprite-grid handle: a thin
// front for a CGridMesh. The defaults the next resize gives the cells are
// kept here and applied after the mesh is rebuilt. Every operation does
// nothing (getters answer 0, false or leave their outputs) without a mesh.
#pragma once

#include "engine/render/hud/IRenderSpriteGrid.h"
#include "engine/render/renderItems/RenderItem.h"

namespace qvapi::geom {
class CGridMesh;
}

namespace engine::render {

class CRenderSpriteGrid : public CRenderItem, public virtual IRenderSpriteGrid {
public:
    CRenderSpriteGrid();
    ~CRenderSpriteGrid() override;

    int GetCategory() override;
    int GetKind() override;
    qvapi::item::IGfxItem* GetGfxItem() override;
    void Refresh() override;
    void ReleaseGfxItem() override;
    void Update(float dt) override;
    // Replaces the mesh: a new one from the descriptor, none without it.
    void LoadResource(base::res::CRes* pResource) override;

    void GetPosition(base::math::CVector3D& out) override;
    void SetPosition(const base::math::CVector3D& v) override;
    void GetGridSize(int& iColumns, int& iRows) override;
    void SetGridSize(int iColumns, int iRows) override;
    void SetScale(const base::math::CVector3D& v) override;
    void SetColumnWidth(int iColumn, float fWidth) override;
    float GetRowHeight(int iRow) override;
    void SetRowHeight(int iRow, float fHeight) override;
    void GetCellColour(engine::spatial::CColor& out, int iColumn, int iRow) override;
    void SetCellColour(int iColumn, int iRow, const engine::spatial::CColor& colour) override;
    void GetCellTexCoords(int iColumn, int iRow, base::math::CVector2D& origin, base::math::CVector2D& size) override;
    void SetCellTexCoords(int iColumn, int iRow, const base::math::CVector2D& origin,
                          const base::math::CVector2D& size) override;
    float GetDefaultColumnWidth() override;
    void SetDefaultColumnWidth(float f) override;
    float GetDefaultRowHeight() override;
    void SetDefaultRowHeight(float f) override;
    void GetColour(engine::spatial::CColor& out) override;
    void SetColour(const engine::spatial::CColor& colour) override;
    void GetTexCoordOrigin(base::math::CVector2D& out) override;
    void SetTexCoordOrigin(const base::math::CVector2D& v) override;
    void GetTexCoordSize(base::math::CVector2D& out) override;
    void SetTexCoordSize(const base::math::CVector2D& v) override;
    float GetReserved() override;
    void SetReserved(float f) override;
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

    qvapi::geom::CGridMesh* GetMesh() const { return m_pMesh; }

private:
    struct SDefaults {
        float fColumnWidth = 0.1f;
        float fRowHeight = 0.1f;
        base::math::CVector2D texOrigin{0.0f, 0.0f};
        base::math::CVector2D texSize{1.0f, 1.0f};
        engine::spatial::CColor colour{1.0f, 1.0f, 1.0f, 1.0f};
    };

    qvapi::geom::CGridMesh* m_pMesh = nullptr;
    // The mesh's defaults (a new mesh starts from these values again).
    SDefaults m_defaults;
    // The mesh has no draw flag of its own.
    bool m_bDrawFlag = false;
};

}  // namespace engine::render
