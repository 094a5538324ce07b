// Frame time of material animations.
#include "graphics/animation/MaterialAnimation.h"

#include <cmath>

#include "graphics/animation/AnimCurves.h"
#include "graphics/models/ModelResource.h"

namespace qvapi::anim {

namespace L = res::ModelLayout;

namespace {

// fFrame brought to at most fSpan by taking fSpan off: into (0, fSpan].
float Unwind(float fFrame, float fSpan) {
    const float f = std::fmod(fFrame, fSpan);
    return f > 0.0f ? f : fSpan;
}

}  // namespace

CMaterialAnimation::CMaterialAnimation(const res::CImageView& image, uint32_t uRecord)
    : m_uWrapMode(ReadRef(image, uRecord + L::kAnimWrap)), m_fLength(ReadFloatAt(image, uRecord + L::kAnimLength)) {
    const char* szName = image.Text(ReadRef(image, uRecord + L::kAnimName));
    m_name = base::global::CStrId(szName != nullptr ? szName : "");
}

void CMaterialAnimation::Update(float fDeltaTime) {
    if (!m_bPlaying) {
        if (m_fFixedFrame >= 0.0f) m_fFrame = m_fFixedFrame;
        return;
    }
    m_fFrame += fDeltaTime * kFramesPerSecond;
    if (!(m_fFrame > m_fLength)) return;
    // Nothing to wrap over, or no frame to wrap: the length holds.
    const bool bWraps = m_uWrapMode == 1 || m_uWrapMode == 2;
    if (m_uWrapMode == 0 || (bWraps && (!(m_fLength > 0.0f) || !std::isfinite(m_fFrame)))) {
        m_fFrame = m_fLength;
    } else if (m_uWrapMode == 1) {
        m_fFrame = Unwind(m_fFrame, m_fLength);
    } else if (m_uWrapMode == 2 && m_fFrame > 2.0f * m_fLength) {
        m_fFrame = Unwind(m_fFrame, 2.0f * m_fLength);
    }
}

}  // namespace qvapi::anim
