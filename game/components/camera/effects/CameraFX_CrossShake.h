// CCameraFX_CrossShake: moves the camera around a closed path of four segments
// in its own right/up plane, m_fShakeIterations times over the shake's time.
#pragma once

#include "game/components/camera/effects/CameraFX_Shake.h"

class CCameraFX_CrossShake : public CCameraFX_Shake {
    DECLARE_TYPE(CCameraFX_CrossShake, CCameraFX_Shake)

public:
    void Update(float fDt, engine::items::camera::ICamera* pCamera, base::math::CVector3D& vPosition,
                base::math::CVector3D& vDirection, float& fFov, float& fRoll) override;
    // The point (a, b) of the path at the fraction x of one round.
    static void PathPoint(float x, float& a, float& b);

    // Reflected members.
    float m_fShakeDistance = 0.0f;
    float m_fShakeIterations = 0.0f;
};
