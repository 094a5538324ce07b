// CCameraFX_MotionShake: moves the camera along a direction in its own frame
// (right, up, forward), scaled by an easing of the shake's progress.
#pragma once

#include "game/components/camera/effects/CameraFX_Shake.h"

class CCameraFX_MotionShake : public CCameraFX_Shake {
    DECLARE_TYPE(CCameraFX_MotionShake, CCameraFX_Shake)

public:
    void Update(float fDt, engine::items::camera::ICamera* pCamera, base::math::CVector3D& vPosition,
                base::math::CVector3D& vDirection, float& fFov, float& fRoll) override;

    // Reflected members.
    float m_fShakeDistance = 0.0f;
    base::global::CRntString m_sShakeFunction;
    float m_fShakeDirectionX = 0.0f;
    float m_fShakeDirectionY = 0.0f;
    float m_fShakeDirectionZ = 0.0f;
};
