// CBlinkFX: the colour blink.
#include "gui/core/BlinkFX.h"

#include <cmath>

#include "base/log/Assert.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/FadeFX.h"

using engine::spatial::CColor;

namespace GUI {

CBlinkFX::CBlinkFX(CDisplayObject* pObject) : m_pObject(pObject) { PROJECT_ASSERT(pObject != nullptr); }

void CBlinkFX::SetPeriod(float fPeriod) {
    // Only marks the restart; the next Update takes the base colour. Going from one positive
    // period to another keeps the phase and base.
    if (fPeriod > 0.0f && m_fPeriod <= 0.0f) m_bRestart = true;
    m_fPeriod = fPeriod;
}

void CBlinkFX::SetBlinkChannel(int iChannel, float fValue) { ColourChannel(m_blink, iChannel) = fValue; }

float CBlinkFX::Weight(float fPhase, float fPeriod) {
    // With a period of 1, phase 0.25 gives w = 0.5 and a weight of 0.0625; phase 0.5 gives the
    // peak of 1, and 0.75 gives 0.0625 again.
    const float u = fPhase / fPeriod;
    const float w = u < 0.5f ? 2.0f * u : 1.0f - 2.0f * (u - 0.5f);
    return w * w * w * w;
}

void CBlinkFX::Update(float fDt) {
    if (m_bRestart) {
        m_fPhase = 0.0f;
        m_base = m_pObject->GetLocal().m_transform.m_color;
        m_bHasBase = true;
        m_bRestart = false;
    }
    if (m_fTimeToDisable > 0.0f) {
        m_fTimeToDisable -= fDt;
        if (m_fTimeToDisable <= 0.0f) {
            // The negative period makes the check below return, so the restored colour is not
            // blended over in this same update.
            m_fPeriod = -1.0f;
            // Without a blink that ever ran there is no colour to go back to.
            if (m_bHasBase) m_pObject->SetColor(m_base);
        }
    }
    if (m_fPeriod <= 0.0f) return;
    // The remainder is carried into the next cycle, which keeps the phase below the period even
    // after a long frame.
    m_fPhase = std::fmod(m_fPhase + fDt, m_fPeriod);
    // SetColor drops changes within 0.001 per channel.
    m_pObject->SetColor(CColor::Blend(m_base, m_blink, Weight(m_fPhase, m_fPeriod)));
}

}  // namespace GUI
