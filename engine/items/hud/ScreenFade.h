// CScreenFade: the handle of a full-screen colour fade. Its position is
// ignored: SetPosition stores the value as its depth. Takes no resource.
#pragma once

#include <cstdint>

#include "engine/items/hud/HUDItem.h"

namespace engine::spatial {
class CColor;
}

namespace engine::scene::sceneItems {
class CSceneHUDFade;
}

namespace engine::items::hud {

class CScreenFade : public CHUDItem {
public:
    // Makes its scene fade (tag 9).
    explicit CScreenFade(uint32_t uId);
    ~CScreenFade() override = default;

    // The scene fade is given no resource.
    void OnResourceSet() override;
    // Depth = value, the order applied again; the position is not used.
    void SetPosition(const base::math::CVector2D& vPosition, float fValue) override;

    // Runs from one colour to the other over the seconds.
    void StartFade(const engine::spatial::CColor& from, const engine::spatial::CColor& to, float fSeconds);
    // True once the fade has run its time; a fade of no positive duration is
    // finished at once. True without a scene item (nothing runs).
    bool IsFinished();

    // The scene fade, or null.
    engine::scene::sceneItems::CSceneHUDFade* GetSceneFade() const;
};

}  // namespace engine::items::hud
