// IRenderSpriteGrid: a grid of textured, coloured cells (the GUI's sprite
// grids and frames) in front of a grid mesh. Cell setters out of range are
// ignored; the defaults apply to the cells of the next SetGridSize.
#pragma once

#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"
#include "engine/render/hud/SClipRect.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {

class IRenderSpriteGrid : public virtual IRenderItem {
public:
    virtual void GetPosition(base::math::CVector3D& out) = 0;
    virtual void SetPosition(const base::math::CVector3D& v) = 0;
    virtual void GetGridSize(int& iColumns, int& iRows) = 0;
    // Resizes; every cell takes the defaults.
    virtual void SetGridSize(int iColumns, int iRows) = 0;
    virtual void SetScale(const base::math::CVector3D& v) = 0;
    virtual void SetColumnWidth(int iColumn, float fWidth) = 0;
    // 0 out of range.
    virtual float GetRowHeight(int iRow) = 0;
    virtual void SetRowHeight(int iRow, float fHeight) = 0;
    // (0, 0, 0, 0) out of range.
    virtual void GetCellColour(engine::spatial::CColor& out, int iColumn, int iRow) = 0;
    virtual void SetCellColour(int iColumn, int iRow, const engine::spatial::CColor& colour) = 0;
    virtual void GetCellTexCoords(int iColumn, int iRow, base::math::CVector2D& origin,
                                  base::math::CVector2D& size) = 0;
    virtual void SetCellTexCoords(int iColumn, int iRow, const base::math::CVector2D& origin,
                                  const base::math::CVector2D& size) = 0;
    virtual float GetDefaultColumnWidth() = 0;
    virtual void SetDefaultColumnWidth(float f) = 0;
    virtual float GetDefaultRowHeight() = 0;
    virtual void SetDefaultRowHeight(float f) = 0;
    virtual void GetColour(engine::spatial::CColor& out) = 0;
    virtual void SetColour(const engine::spatial::CColor& colour) = 0;
    virtual void GetTexCoordOrigin(base::math::CVector2D& out) = 0;
    virtual void SetTexCoordOrigin(const base::math::CVector2D& v) = 0;
    virtual void GetTexCoordSize(base::math::CVector2D& out) = 0;
    virtual void SetTexCoordSize(const base::math::CVector2D& v) = 0;
    // Unnamed slots: 0.0 and no effect.
    virtual float GetReserved() = 0;
    virtual void SetReserved(float f) = 0;
    virtual void SetDrawFlag(bool b) = 0;
    virtual bool GetDrawFlag() = 0;
    virtual void SetClipValue(float f) = 0;
    virtual float GetClipValue() = 0;
    virtual void SetClipFlag(bool b) = 0;
    virtual bool GetClipFlag() = 0;
    virtual void SetClipRect(const SClipRect& rect) = 0;
    virtual void GetClipRect(SClipRect& out) = 0;
    virtual void SetBlendMode(int iMode) = 0;
    virtual int GetBlendMode() = 0;
};

}  // namespace engine::render
