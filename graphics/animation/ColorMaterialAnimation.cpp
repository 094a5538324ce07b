// Colour animations.
#include "graphics/animation/ColorMaterialAnimation.h"

#include <cstring>

#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/models/ModelResource.h"

namespace qvapi::anim {

namespace L = res::ModelLayout;

// Holds a four-value colour and, when the record references a curve set, lets four curve channels
// drive it. The given colour is copied first because each channel starts as a constant of its
// matching value. Update runs the base class before it evaluates the curves at m_fFrame and copies
// the results back.
CColorMaterialAnimation::CColorMaterialAnimation(const res::CImageView& image, uint32_t uRecord, const uint8_t* pColour)
    : CMaterialAnimation(image, uRecord) {
    if (pColour != nullptr) std::memcpy(m_afColor, pColour, sizeof(m_afColor));
    const uint32_t uSet = ReadRef(image, uRecord + L::kAnimCurves0);
    if (uSet == 0) return;
    m_pCurves = base::mem::New<light::TCurveSet4>(base::mem::E_ALLOC_GRX);
    if (m_pCurves == nullptr) return;
    for (uint32_t i = 0; i < 4; ++i) {
        m_pCurves->afValues[i] = m_afColor[i];
        m_pCurves->aChannels[i] = ReadChannel(image, ReadRef(image, uSet + 4 * i), m_uWrapMode, m_afColor[i]);
    }
}

CColorMaterialAnimation::~CColorMaterialAnimation() { base::mem::Delete(m_pCurves); }

void CColorMaterialAnimation::Update(float fDeltaTime) {
    CMaterialAnimation::Update(fDeltaTime);
    if (m_pCurves == nullptr) return;
    if (m_bPlaying) {
        light::EvaluateCurveSet4(*m_pCurves, m_fFrame);
        std::memcpy(m_afColor, m_pCurves->afValues, sizeof(m_afColor));
    } else if (m_fFixedFrame < 0.0f) {
        // Stopped with a negative fixed frame, the colour goes to zero; with a fixed frame of 0 or
        // more it keeps its last values.
        for (float& f : m_afColor) f = 0.0f;
    }
}

}  // namespace qvapi::anim
