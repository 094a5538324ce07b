// CDisplayObjectAnimation: the frame step and the application.
#include "gui/core/DisplayObjectAnimation.h"

#include "base/log/Assert.h"
#include "base/math/FloatToInt.h"
#include "gui/core/DisplayObjectAnimationDef.h"

namespace GUI {

CDisplayObjectAnimation::CDisplayObjectAnimation(CDisplayObject* pObject, const CDisplayObjectAnimationDef* pDef)
    : m_pObject(pObject), m_pDef(pDef) {
    PROJECT_ASSERT(pObject != nullptr && pDef != nullptr);
}

void CDisplayObjectAnimation::Advance(float fDt) {
    const int32_t iOld = m_iFrame;
    m_iFrame += base::math::TruncToInt32(fDt * kFramesPerSecond + 0.5f);
    const int32_t iLength = m_pDef->GetLength();
    if (m_iFrame >= iLength) {
        // A step past more than one length wraps by the remainder; a looping
        // animation without frames ends like any other.
        if (m_pDef->IsLooping() && iLength > 0) {
            m_iFrame %= iLength;
        } else {
            m_bFinished = true;
            m_iFrame = iLength - 1;
        }
    }
    if (m_bNeedsApply || m_iFrame != iOld) {
        m_pDef->GetRootSet().Apply(m_iFrame, m_pDef->IsLooping(), m_pObject);
        m_bNeedsApply = false;
    }
}

}  // namespace GUI
