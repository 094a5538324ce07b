// IRenderText: a byte string laid out as one row of grid cells with a font.
// Bytes 1 to 8 pick the page of the next byte, byte 9 makes the next byte
// (signed) a gap in pixels. Font, colour and text changes apply in the next
// Update.
#pragma once

#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"
#include "engine/render/hud/SClipRect.h"
#include "engine/render/renderItems/IRenderItem.h"

namespace engine::render {

class IRenderFont;

class IRenderText : public virtual IRenderItem {
public:
    virtual void SetFont(IRenderFont* pFont) = 0;
    virtual IRenderFont* GetFont() = 0;
    virtual void SetPosition(const base::math::CVector3D& v) = 0;
    virtual const base::math::CVector3D& GetPosition() = 0;
    virtual void SetColour(float r, float g, float b, float a) = 0;
    virtual void GetColour(float& r, float& g, float& b, float& a) = 0;
    // Copies the bytes (null: empty).
    virtual void SetText(const char* pText) = 0;
    virtual const char* GetText() = 0;
    virtual void SetScale(const base::math::CVector2D& v) = 0;
    virtual const base::math::CVector2D& GetScale() = 0;
    virtual void SetBlendMode(int iMode) = 0;
    virtual int GetBlendMode() = 0;
    // In font pixels, without the advance scale.
    virtual int GetTextWidth() = 0;
    virtual int GetLineHeight() = 0;
    // Advance and height scale become 2 / n.
    virtual void SetReferenceWidth(unsigned n) = 0;
    virtual void SetUserFlag(bool b) = 0;
    virtual bool GetUserFlag() = 0;
    virtual void SetDrawFlag(bool b) = 0;
    virtual bool GetDrawFlag() = 0;
    virtual void SetClipValue(float f) = 0;
    virtual float GetClipValue() = 0;
    virtual void SetClipFlag(bool b) = 0;
    virtual bool GetClipFlag() = 0;
    virtual void SetClipRect(const SClipRect& rect) = 0;
    virtual void GetClipRect(SClipRect& out) = 0;
};

}  // namespace engine::render
