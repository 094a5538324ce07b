// CCameraFX_RotationShake: turns the camera by pitch, yaw and roll angles in
// its own frame, scaled by an easing of the shake's progress; when centred it
// turns around the point of the view line nearest to the player.
#pragma once

#include "game/components/camera/effects/CameraFX_Shake.h"

class CCameraFX_RotationShake : public CCameraFX_Shake {
    DECLARE_TYPE(CCameraFX_RotationShake, CCameraFX_Shake)

public:
    // The length of the view line the centred turn measures against.
    static constexpr float kViewLineLength = 500.0f;

    void Update(float fDt, engine::items::camera::ICamera* pCamera, base::math::CVector3D& vPosition,
                base::math::CVector3D& vDirection, float& fFov, float& fRoll) override;

    // Reflected members.
    float m_fShakeAmplitude = 0.0f;
    base::global::CRntString m_sShakeFunction;
    float m_fShakeDirectionX = 0.0f;
    float m_fShakeDirectionY = 0.0f;
    float m_fShakeDirectionZ = 0.0f;
    bool m_bShakeCentered = false;
};
