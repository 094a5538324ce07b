// IRenderSprite: a 2-D HUD sprite: one textured quad with a world matrix,
// corner colours and texture coordinates, a blend setting and a clip
// rectangle. Flags and values that live on the sprite answer false or 0
// while there is none.
#pragma once

#include "base/math/Matrix4x4.h"
#include "base/math/Vector2D.h"
#include "engine/render/hud/SClipRect.h"
#include "engine/render/renderItems/IRenderItem.h"

namespace engine::render {

class IRenderSprite : public virtual IRenderItem {
public:
    virtual void SetMatrix(const base::math::CMatrix4x4& m) = 0;
    // All four corner colours.
    virtual void SetColour(float r, float g, float b, float a) = 0;
    // Corners origin, origin + (extent.x, 0), origin + (0, extent.y), origin + extent.
    virtual void SetTexCoords(const base::math::CVector2D& origin, const base::math::CVector2D& extent) = 0;
    virtual unsigned GetTextureWidth() = 0;
    virtual unsigned GetTextureHeight() = 0;
    // 0: add, source alpha, inverse source alpha; 1: add, source alpha, one; others only stored.
    virtual void SetBlendPreset(int iPreset) = 0;
    virtual int GetBlendPreset() = 0;
    virtual void SetUserFlag(bool b) = 0;
    virtual bool GetUserFlag() = 0;
    virtual void SetUserValue(float f) = 0;
    virtual float GetUserValue() = 0;
    virtual void SetDrawFlag(bool b) = 0;
    virtual bool GetDrawFlag() = 0;
    virtual void SetClipValue(float f) = 0;
    virtual float GetClipValue() = 0;
    virtual void SetClipFlag(bool b) = 0;
    virtual bool GetClipFlag() = 0;
    virtual void SetClipRect(const SClipRect& rect) = 0;
    virtual void GetClipRect(SClipRect& out) = 0;
    // 1 and 2 are kept, anything else becomes 0.
    virtual void SetBlendMode(int iMode) = 0;
    virtual int GetBlendMode() = 0;
};

}  // namespace engine::render
