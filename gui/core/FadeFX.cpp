// CFadeFX: the colour fade.
#include "gui/core/FadeFX.h"

#include "base/log/Assert.h"
#include "gui/core/DisplayObject.h"

using engine::spatial::CColor;

namespace GUI {

namespace {
// A fade ends once its elapsed time is within this of its duration.
constexpr float kEndEpsilon = 1.1920929e-7f;
}  // namespace

float& ColourChannel(CColor& colour, int iChannel) {
    PROJECT_ASSERT(iChannel >= 0 && iChannel < 4);
    switch (iChannel) {
        case 0: return colour.r;
        case 1: return colour.g;
        case 2: return colour.b;
        default: return colour.a;
    }
}

CFadeFX::CFadeFX(CDisplayObject* pObject) : m_pObject(pObject) { PROJECT_ASSERT(pObject != nullptr); }

void CFadeFX::Start(float fDuration) {
    m_fDuration = fDuration;
    m_bRestart = true;
}

void CFadeFX::SetTargetChannel(int iChannel, float fValue) { ColourChannel(m_target, iChannel) = fValue; }

void CFadeFX::Update(float fDt) {
    if (m_bRestart) {
        m_start = m_pObject->GetLocal().m_transform.m_color;
        m_fElapsed = 0.0f;
        m_bRestart = false;
    }
    if (m_fDuration <= 0.0f) return;
    m_fElapsed += fDt;
    float t = m_fElapsed / m_fDuration;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // SetColor drops changes within 0.001 per channel.
    m_pObject->SetColor(CColor::Blend(m_start, m_target, t));
    if (m_fElapsed > m_fDuration - kEndEpsilon) m_fDuration = -1.0f;
}

}  // namespace GUI
