// CSceneHUDFade: a full-screen colour quad that runs from one colour to
// another over a time. Its render sprite has no texture and a scale of
// (1.5, 1.5, 1), so it covers the whole screen.
#pragma once

#include "engine/scene/hud/SceneHUDItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class IRenderSprite;
}

namespace engine::scene::sceneItems {

class CSceneHUDFade : public CSceneHUDItem {
public:
    // A render sprite; no time run, no duration, both colours (0, 0, 0, 0).
    CSceneHUDFade();
    ~CSceneHUDFade() override = default;

    // Gives the render sprite no resource and the full-screen scale.
    void OnResourceSet() override;
    // Advances the fade and hands the render sprite the colour of its time.
    void Update(float dt) override;

    // Stores the colours and the duration (seconds) and starts from 0.
    void Start(const engine::spatial::CColor& from, const engine::spatial::CColor& to, float fDuration);
    // True once the time has reached the duration; a fade without a positive
    // duration is finished at once (it shows its to colour from the start).
    bool IsFinished() const;

    float GetElapsed() const { return m_fElapsed; }
    float GetDuration() const { return m_fDuration; }
    // The colour handed to the render sprite by the last update.
    const engine::spatial::CColor& GetCurrentColor() const { return m_current; }

    // The render sprite, or null.
    engine::render::IRenderSprite* GetRenderSprite();

private:
    float m_fElapsed = 0.0f;
    float m_fDuration = 0.0f;
    engine::spatial::CColor m_from{0.0f, 0.0f, 0.0f, 0.0f};
    engine::spatial::CColor m_to{0.0f, 0.0f, 0.0f, 0.0f};
    engine::spatial::CColor m_current{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::scene::sceneItems
