// CCameraFX_MotionShake: the eased move.
#include "game/components/camera/effects/CameraFX_MotionShake.h"

#include <algorithm>

#include "base/math/Easing.h"

using base::math::CVector3D;

// Adds one eased offset to the camera position, rebuilt each frame from the incoming direction and
// m_fElapsed; the base update comes last, so the offset uses the time as it stood before that
// call.
DEFINE_TYPE(CCameraFX_MotionShake) {
    TYPE_VAR(m_fShakeDistance, 'f', 0.0f);
    TYPE_VAR(m_sShakeFunction, 's', "SqooooooszI");
    TYPE_VAR(m_fShakeDirectionX, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionY, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionZ, 'f', 0.0f);
}

void CCameraFX_MotionShake::Update(float fDt, engine::items::camera::ICamera* pCamera, CVector3D& vPosition,
                                   CVector3D& vDirection, float& fFov, float& fRoll) {
    if (!m_bFinished) {
        // An empty function keeps k at 1, the full offset until the shake finishes.
        float k = 1.0f;
        if (!m_sShakeFunction.IsEmpty()) {
            const float x = m_fShakeTime != 0.0f ? std::clamp(m_fElapsed / m_fShakeTime, 0.0f, 1.0f) : 1.0f;
            k = base::math::EvaluateEasingCodes(m_sShakeFunction.CStr(), x);
        }
        if (m_fShakeDistance > 0.0f) {
            const CVector3D& d = vDirection;
            const CVector3D r(-d.z, 0.0f, d.x);
            // For d = (0, 0, 1), r is (-1, 0, 0) and u is (0, 1, 0); swapping the operands would
            // point u down.
            const CVector3D u = r.Cross(d);
            vPosition +=
                (r * m_fShakeDirectionX + u * m_fShakeDirectionY + d * m_fShakeDirectionZ) * (k * m_fShakeDistance);
        }
    }
    CCameraFX_Shake::Update(fDt, pCamera, vPosition, vDirection, fFov, fRoll);
}
