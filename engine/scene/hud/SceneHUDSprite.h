// CSceneHUDSprite: a textured, coloured quad of the HUD. Keeps the size (a
// scale of the unit quad), the colour and the texture rectangle, and hands
// the render sprite its matrix (world x size) every update.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector2D.h"
#include "engine/render/hud/SClipRect.h"
#include "engine/scene/hud/SceneHUDItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class IRenderSprite;
}

namespace engine::scene::sceneItems {

class CSceneHUDSprite : public CSceneHUDItem {
public:
    // A render sprite; identity size, white, texture rectangle (0, 0) to (1, 1).
    CSceneHUDSprite();
    ~CSceneHUDSprite() override = default;

    // Gives the render sprite the resource, then the colour and texture rectangle again.
    void OnResourceSet() override;
    // The base update, then the render sprite's matrix and its update.
    void Update(float dt) override;

    // The size matrix becomes a scale of (x, y, 1); the transform is marked changed.
    void SetSize(const base::math::CVector2D& size);
    // The x and y scale of the size matrix.
    void GetSize(base::math::CVector2D& out) const;
    void SetColor(const engine::spatial::CColor& color);
    const engine::spatial::CColor& GetColor() const { return m_color; }
    // The texture rectangle's origin and far corner (the extent from the origin).
    void SetTexCoordStart(const base::math::CVector2D& start);
    void SetTexCoordEnd(const base::math::CVector2D& end);
    const base::math::CVector2D& GetTexCoordStart() const { return m_texStart; }
    const base::math::CVector2D& GetTexCoordEnd() const { return m_texEnd; }

    // Passed to the render sprite unchanged.
    void SetBlendMode(int iMode);
    void SetRenderFlag(bool bFlag);
    void SetRenderValue(float fValue);
    void DisableLinearFilter();
    void SetShaderValue(float fValue);
    void SetShaderSwitch(bool bSwitch);
    void SetRect(const engine::render::SClipRect& rect);
    // The two values the render sprite keeps (its texture's width and height).
    uintptr_t GetRenderValueA();
    uintptr_t GetRenderValueB();

    // The render sprite, or null.
    engine::render::IRenderSprite* GetRenderSprite();

private:
    void ApplyTexCoords();

    base::math::CMatrix4x4 m_mSize;
    engine::spatial::CColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    base::math::CVector2D m_texStart{0.0f, 0.0f};
    base::math::CVector2D m_texEnd{1.0f, 1.0f};
};

}  // namespace engine::scene::sceneItems
