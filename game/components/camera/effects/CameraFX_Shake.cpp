// CCameraFX_Shake: timing and pad vibration.
#include "game/components/camera/effects/CameraFX_Shake.h"

#include <algorithm>

using base::math::CVector3D;

DEFINE_TYPE(CCameraFX_Shake) {
    TYPE_VAR(m_fShakeTime, 'f', 0.0f);
    TYPE_VAR(m_fPadVibrationTime, 'f', 0.0f);
    TYPE_VAR(m_fLowActSpeed, 'f', 0.0f);
    TYPE_VAR(m_fHiActSpeed, 'f', 0.0f);
    TYPE_VAR(m_fSmallActSpeed, 'f', 0.0f);
    TYPE_VAR(m_fLargeActSpeed, 'f', 0.0f);
}

void CCameraFX_Shake::Update(float fDt, engine::items::camera::ICamera* pCamera, CVector3D& vPosition,
                             CVector3D& vDirection, float& fFov, float& fRoll) {
    (void)pCamera, (void)vPosition, (void)vDirection, (void)fFov, (void)fRoll;
    if (m_bStartPending) {
        StartVibration();
        m_bStartPending = false;
    }
    m_fElapsed += std::min(fDt, kMaxStep);
    if (m_fShakeTime >= 0.0f && m_fShakeTime < m_fElapsed) m_bFinished = true;
}

void CCameraFX_Shake::OnRemoved() {
    m_bFinished = false;
    m_bStartPending = true;
    m_fElapsed = 0.0f;
    m_fShakeTime = 0.0f;
}

// The pad lives in the application layer; no seam reaches it yet.
void CCameraFX_Shake::StartVibration() {}

void CCameraFX_Shake::StopVibration() {}
