// CSceneHUDText: a line of text of the HUD. Everything it is given goes to
// its render text unchanged; the render text lays the glyphs out in its
// next update. Told the viewport of its scene's slot when it joins a scene.
#pragma once

#include "base/global/WeakPtr.h"
#include "base/math/Vector2D.h"
#include "engine/render/hud/SClipRect.h"
#include "engine/scene/hud/SceneHUDItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class IRenderFont;
class IRenderText;
}  // namespace engine::render

namespace engine::scene::sceneItems {

class CSceneHUDText : public CSceneHUDItem {
public:
    // A render text.
    CSceneHUDText();
    ~CSceneHUDText() override = default;

    // Gives the render text the resource.
    void OnResourceSet() override;
    // The base update, then the render text's update with the frame step.
    void Update(float dt) override;
    // Stores the scene; a scene with a slot tells the render text its viewport.
    void SetScene(engine::scene::CScene* pScene) override;

    // Passes the viewport width and height, truncated to whole pixels (a
    // width of 0 leaves the text's scale as it was).
    void SetViewportSize(float fWidth, float fHeight);

    // Holds the render font weakly and gives it to the render text; once the
    // font is gone the render text starts over without one, so nothing reads
    // the freed font or its texture.
    void SetFont(const base::global::CWeakPtr<engine::render::IRenderFont>& font);
    // The font given last, null once it is gone.
    engine::render::IRenderFont* GetFont() const { return m_font.Get(); }

    // Passed to the render text unchanged.
    void SetText(const char* pText);
    void SetColor(const engine::spatial::CColor& color);
    void SetTextPosition(const base::math::CVector2D& position);
    // 0, 1 or 2; any other value counts as 0.
    void SetSpecialMode(int iMode);
    void SetShaderValue(float fValue);
    void SetShaderSwitch(bool bSwitch);
    void SetRect(const engine::render::SClipRect& rect);

    // The render text, or null.
    engine::render::IRenderText* GetRenderText();

private:
    // Brings the render text's font in line with the weak one.
    void SyncFont();

    base::global::CWeakPtr<engine::render::IRenderFont> m_font;
};

}  // namespace engine::scene::sceneItems
