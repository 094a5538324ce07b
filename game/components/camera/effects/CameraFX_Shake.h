// CCameraFX_Shake: the timing shared by the shakes. Finishes once its elapsed
// time exceeds m_fShakeTime (a negative time never finishes); the first update
// starts the pad vibration. OnRemoved makes it reusable with a new time.
#pragma once

#include "game/components/camera/effects/CameraFX.h"

class CCameraFX_Shake : public CCameraFX {
    DECLARE_TYPE(CCameraFX_Shake, CCameraFX)

public:
    // The longest step a frame advances a shake by.
    static constexpr float kMaxStep = 1.0f / 30.0f;

    void Update(float fDt, engine::items::camera::ICamera* pCamera, base::math::CVector3D& vPosition,
                base::math::CVector3D& vDirection, float& fFov, float& fRoll) override;
    bool IsFinished() override { return m_bFinished; }
    void OnRemoved() override;
    void StopVibration() override;
    // Starts the pad vibration (time, low, high).
    virtual void StartVibration();

    float GetElapsed() const { return m_fElapsed; }

    // Reflected members.
    float m_fShakeTime = 0.0f;
    float m_fPadVibrationTime = 0.0f;
    float m_fLowActSpeed = 0.0f;
    float m_fHiActSpeed = 0.0f;
    float m_fSmallActSpeed = 0.0f;
    float m_fLargeActSpeed = 0.0f;

protected:
    float m_fElapsed = 0.0f;
    bool m_bFinished = false;
    bool m_bStartPending = true;
};
