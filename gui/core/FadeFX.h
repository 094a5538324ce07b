// CFadeFX: blends the object's colour from what it was when the fade began to
// a target colour over a duration. A negative target channel keeps that
// channel. Idle while the duration is not above 0; the last colour stays.
#pragma once

#include "engine/spatial/Color.h"
#include "gui/core/DisplayObjectFX.h"

namespace GUI {

class CDisplayObject;

class CFadeFX : public IDisplayObjectFX {
public:
    explicit CFadeFX(CDisplayObject* pObject);

    void Update(float fDt) override;
    // Running.
    bool IsActive() const override { return m_fDuration > 0.0f; }

    // Starts from the object's colour at the next update and lasts the seconds
    // (not above 0: idle).
    void Start(float fDuration);
    void SetTargetColour(const engine::spatial::CColor& colour) { m_target = colour; }
    // Channel 0 to 3 (red, green, blue, alpha).
    void SetTargetChannel(int iChannel, float fValue);
    const engine::spatial::CColor& GetTargetColour() const { return m_target; }
    float GetDuration() const { return m_fDuration; }
    float GetElapsed() const { return m_fElapsed; }

private:
    bool m_bRestart = false;
    engine::spatial::CColor m_start = engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f);
    engine::spatial::CColor m_target = engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f);
    float m_fElapsed = 0.0f;
    float m_fDuration = -1.0f;
    CDisplayObject* m_pObject;
};

// The channel of the colour, 0 to 3 (red, green, blue, alpha).
float& ColourChannel(engine::spatial::CColor& colour, int iChannel);

}  // namespace GUI
