// CCameraFX_Shake: timing and pad vibration.
#include "game/components/camera/effects/CameraFX_Shake.h"

#include <algorithm>

#include "services/input/IPad.h"
#include "services/input/InputManager.h"

using base::math::CVector3D;

// Advances a shake's clock, starts its pad vibration and raises the finished flag once the clock
// has passed the shake time. Vibration waits for the first Update, so the reflected values can be
// filled in after construction. OnRemoved rewinds the clock and arms the start again.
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
    // A frame of 0.1 s advances the clock by only 1/30, so one long frame cannot swallow a short
    // shake.
    m_fElapsed += std::min(fDt, kMaxStep);
    // A time of 0 finishes on the first update with a positive step.
    if (m_fShakeTime >= 0.0f && m_fShakeTime < m_fElapsed) m_bFinished = true;
}

void CCameraFX_Shake::OnRemoved() {
    m_bFinished = false;
    m_bStartPending = true;
    m_fElapsed = 0.0f;
    m_fShakeTime = 0.0f;
}

// The input manager's current pad; without one nothing vibrates.
void CCameraFX_Shake::StartVibration() {
    if (input::CInputManager* pInput = input::CInputManager::GetInstancePtr())
        pInput->Vibrate(m_fPadVibrationTime, m_fLowActSpeed, m_fHiActSpeed);
}

void CCameraFX_Shake::StopVibration() {
    if (!(m_fPadVibrationTime > 0.0f)) return;
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    if (input::IPad* pPad = pInput != nullptr ? pInput->GetPad() : nullptr) pPad->StopVibration();
}
