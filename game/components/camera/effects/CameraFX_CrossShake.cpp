// CCameraFX_CrossShake: the path move.
#include "game/components/camera/effects/CameraFX_CrossShake.h"

#include <cmath>

using base::math::CVector3D;

// Shifts the camera position along a looped figure in its right/up plane. Update turns the elapsed
// time into a fraction of one round, PathPoint maps that to a pair within [-1, 1], and Update
// scales the pair by the distance before the base update runs.
DEFINE_TYPE(CCameraFX_CrossShake) {
    TYPE_VAR(m_fShakeDistance, 'f', 0.0f);
    TYPE_VAR(m_fShakeIterations, 'f', 0.0f);
}

void CCameraFX_CrossShake::PathPoint(float x, float& a, float& b) {
    const float s = std::sqrt(2.0f);
    const float L = 2.0f * s + 2.0f;
    // The shift starts each round halfway along a diagonal: x = 0 gives c = -0.71, wrapped to
    // 4.12, which yields (0, 0), no offset.
    float c = L * x - s / 2.0f;
    if (c < 0.0f) c += L;
    if (c <= 1.0f) {
        a = 1.0f;
        b = (c - 0.5f) * 2.0f;
    } else if (c <= s + 1.0f) {
        a = b = ((c - 1.0f) / s - 0.5f) * 2.0f;
    } else if (c > s + 2.0f) {
        a = b = ((c - (s + 2.0f)) / s - 0.5f) * 2.0f;
    } else {
        a = -1.0f;
        b = ((c - (s + 1.0f)) - 0.5f) * 2.0f;
    }
}

void CCameraFX_CrossShake::Update(float fDt, engine::items::camera::ICamera* pCamera, CVector3D& vPosition,
                                  CVector3D& vDirection, float& fFov, float& fRoll) {
    // No iterations (or no time) leaves the camera unshaken instead of dividing by zero.
    if (!m_bFinished && m_fShakeIterations > 0.0f && m_fShakeTime != 0.0f && m_fShakeDistance > 0.0f) {
        // With a shake time of 2 and 4 iterations a round lasts 0.5, so 0.75 elapsed gives p = 1.5
        // and the fraction 0.5.
        const float p = m_fElapsed / (m_fShakeTime / m_fShakeIterations);
        float a = 0.0f;
        float b = 0.0f;
        PathPoint(p - std::floor(p), a, b);
        const CVector3D& d = vDirection;
        const CVector3D r(-d.z, 0.0f, d.x);
        const CVector3D u = r.Cross(d);
        vPosition += r * (b * m_fShakeDistance) + u * (a * m_fShakeDistance);
    }
    CCameraFX_Shake::Update(fDt, pCamera, vPosition, vDirection, fFov, fRoll);
}
