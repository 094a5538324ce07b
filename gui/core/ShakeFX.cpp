// CShakeFX: the position shake.
#include "gui/core/ShakeFX.h"

#include <cmath>

#include "base/log/Assert.h"
#include "base/math/Easing.h"
#include "engine/facade/Engine.h"
#include "gui/core/DisplayObject.h"

using base::math::CVector2D;

namespace GUI {

// Start stores the curve and the rest position, and Update then works out the object's position
// afresh from that rest position, so offsets don't add up from frame to frame. When the duration
// has passed, the same Update call clears the easing text and writes the plain rest position.
CShakeFX::CShakeFX(CDisplayObject* pObject) : m_pObject(pObject) { PROJECT_ASSERT(pObject != nullptr); }

void CShakeFX::Start(const char* szEasing, float fAmplitude, float fDuration) {
    // A restart in mid-shake must not read the transform, which holds a shifted position by then.
    if (m_sEasing.IsEmpty()) m_vRest = SDisplayTransform::ResolveOnScreen(m_pObject->GetLocal().m_transform);
    m_sEasing = szEasing != nullptr ? szEasing : "";
    m_fAmplitude = fAmplitude;
    m_fElapsed = 0.0f;
    m_fDuration = fDuration;
}

void CShakeFX::Update(float fDt) {
    if (m_sEasing.IsEmpty()) return;
    m_fElapsed += fDt;
    CVector2D vPosition = m_vRest;
    // Tested before the division, so a duration of 0 ends here.
    if (m_fElapsed >= m_fDuration) {
        m_sEasing = "";
    } else {
        float t = m_fElapsed / m_fDuration;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float v = base::math::EvaluateEasingCodes(m_sEasing.CStr(), t) * m_fAmplitude;
        vPosition.Set(m_vRest.x - v, m_vRest.y - v);
        // Whole pixels of the stage's viewport; an object on no stage, or on a
        // slot without a viewport, stays unsnapped.
        const int32_t iStage = m_pObject->GetGlobals().m_iStage;
        int iWidth = 0, iHeight = 0;
        if (iStage != SDisplayPlacement::kNoStage &&
            CEngine::GetInstance()->GetSceneSlotSize(iStage, iWidth, iHeight) && iWidth > 0 && iHeight > 0) {
            const float fW = static_cast<float>(iWidth);
            const float fH = static_cast<float>(iHeight);
            // On a viewport 100 wide, x = 0.456 gives floor(45.6) / 100 = 0.45.
            vPosition.Set(std::floor(fW * vPosition.x) / fW, std::floor(fH * vPosition.y) / fH);
        }
    }
    m_pObject->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, vPosition);
}

}  // namespace GUI
