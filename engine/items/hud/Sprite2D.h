// CSprite2D: the handle of a HUD sprite, a textured, coloured quad. Every
// operation goes to its scene sprite and does nothing without one.
#pragma once

#include <cstdint>

#include "engine/items/hud/HUDItem.h"

namespace engine::render {
struct SClipRect;
}

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class CSceneHUDSprite;
}

namespace engine::items::hud {

class CSprite2D : public CHUDItem {
public:
    // Makes its scene sprite (tag 9).
    explicit CSprite2D(uint32_t uId);
    ~CSprite2D() override = default;

    // Rotation (0, 0, -angle) about the screen normal.
    void SetRotation(float fAngle);
    // The size of the sprite's unit quad (its x and y scale); out is left as it is without a scene item.
    void GetSize(base::math::CVector2D& out);
    void SetSize(const base::math::CVector2D& size);
    void SetColor(const engine::spatial::CColor& color);
    // The texture rectangle's origin and its far corner (an extent from the origin).
    void SetTexCoordStart(const base::math::CVector2D& start);
    void SetTexCoordEnd(const base::math::CVector2D& end);
    // 0 alpha blend, 1 additive; other values are stored only.
    void SetBlendMode(int32_t iMode);
    // Values the render sprite keeps (the flag is true after construction).
    void SetRenderFlag(bool bFlag);
    void SetRenderValue(float fValue);
    // Point filtering from now on.
    void DisableLinearFilter();
    // The sprite's two shader inputs.
    void SetShaderValue(float fValue);
    void SetShaderSwitch(bool bSwitch);
    // The rectangle record (x, y, width, height, border x, border y).
    void SetRect(const engine::render::SClipRect& rect);
    // The two values the render sprite keeps (its texture's width and height); 0 without.
    uintptr_t GetRenderValueA();
    uintptr_t GetRenderValueB();

    // The scene sprite, or null.
    engine::scene::sceneItems::CSceneHUDSprite* GetSceneSprite() const;
};

}  // namespace engine::items::hud
