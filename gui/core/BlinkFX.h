// CBlinkFX: swings the object's colour between the colour it had when the
// blink began and a blink colour once per period (weight (2u)^4 rising, then
// falling). A negative blink channel keeps the object's own. A time to
// disable ends the blink and restores the colour it began from; stopping it
// by the period leaves the colour as it is.
#pragma once

#include "engine/spatial/Color.h"
#include "gui/core/DisplayObjectFX.h"

namespace GUI {

class CDisplayObject;

class CBlinkFX : public IDisplayObjectFX {
public:
    explicit CBlinkFX(CDisplayObject* pObject);

    void Update(float fDt) override;
    // Running.
    bool IsActive() const override { return m_fPeriod > 0.0f; }

    // Stores the period; a period above 0 after one that was not restarts the blink.
    void SetPeriod(float fPeriod);
    void SetBlinkColour(const engine::spatial::CColor& colour) { m_blink = colour; }
    // Channel 0 to 3 (red, green, blue, alpha).
    void SetBlinkChannel(int iChannel, float fValue);
    // Seconds until the blink stops and the colour it began from comes back (not above 0: none).
    void SetTimeToDisable(float fSeconds) { m_fTimeToDisable = fSeconds; }
    float GetPeriod() const { return m_fPeriod; }
    float GetTimeToDisable() const { return m_fTimeToDisable; }
    float GetPhase() const { return m_fPhase; }
    const engine::spatial::CColor& GetBlinkColour() const { return m_blink; }
    // The weight of the blink colour at the phase of the period.
    static float Weight(float fPhase, float fPeriod);

private:
    bool m_bRestart = false;
    engine::spatial::CColor m_blink = engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f);
    float m_fPeriod = -1.0f;
    float m_fTimeToDisable = -1.0f;
    engine::spatial::CColor m_base = engine::spatial::CColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Set once a blink took the object's colour as its base.
    bool m_bHasBase = false;
    float m_fPhase = 0.0f;
    CDisplayObject* m_pObject;
};

}  // namespace GUI
