// CCameraFX_RandShake: jumps the camera by a random offset and rolls it by a
// random twist, both drawn anew at the start of every time step and held in
// between.
#pragma once

#include "game/components/camera/effects/CameraFX_Shake.h"

class CCameraFX_RandShake : public CCameraFX_Shake {
    DECLARE_TYPE(CCameraFX_RandShake, CCameraFX_Shake)

public:
    void Update(float fDt, engine::items::camera::ICamera* pCamera, base::math::CVector3D& vPosition,
                base::math::CVector3D& vDirection, float& fFov, float& fRoll) override;

    const base::math::CVector3D& GetOffset() const { return m_vOffset; }
    float GetTwist() const { return m_fTwist; }

    // Reflected members.
    float m_fShakeDistance = 0.0f;
    float m_fShakeTwist = 0.0f;
    float m_fShakeTimeStep = 0.0f;

private:
    // Draws the offset in [-distance, distance] on each axis and the twist in [-twist, twist].
    void Draw();

    base::math::CVector3D m_vOffset;
    float m_fTwist = 0.0f;
};
