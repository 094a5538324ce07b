// CCameraFX_RandShake: the stepped random offset and twist.
#include "game/components/camera/effects/CameraFX_RandShake.h"

#include <algorithm>
#include <cmath>

#include "base/math/Random.h"

using base::math::CVector3D;
using base::math::RandomRange;

// Adds a held random offset to the position and overwrites the roll with a held twist. Update
// decides from m_fElapsed when Draw replaces the held values, and runs the base update last.
DEFINE_TYPE(CCameraFX_RandShake) {
    TYPE_VAR(m_fShakeDistance, 'f', 0.0f);
    TYPE_VAR(m_fShakeTwist, 'f', 0.0f);
    TYPE_VAR(m_fShakeTimeStep, 'f', 0.0f);
}

void CCameraFX_RandShake::Draw() {
    const float x = RandomRange(-m_fShakeDistance, m_fShakeDistance);
    const float y = RandomRange(-m_fShakeDistance, m_fShakeDistance);
    const float z = RandomRange(-m_fShakeDistance, m_fShakeDistance);
    m_vOffset = CVector3D(x, y, z);
    m_fTwist = RandomRange(-m_fShakeTwist, m_fShakeTwist);
}

void CCameraFX_RandShake::Update(float fDt, engine::items::camera::ICamera* pCamera, CVector3D& vPosition,
                                 CVector3D& vDirection, float& fFov, float& fRoll) {
    if (!m_bFinished) {
        if (m_fElapsed == 0.0f) Draw();
        // Without a positive step the first draw holds for the whole shake.
        bool bNewStep = false;
        if (m_fShakeTimeStep > 0.0f) {
            const float fOld = std::floor(m_fElapsed / m_fShakeTimeStep);
            // Looks ahead to the end of this frame: with a step of 0.1, 0.09 elapsed and fDt 0.02,
            // the floors are 0 and 1, so a draw is due. A frame that crosses several steps still
            // draws once.
            const float fNew = std::floor((m_fElapsed + std::min(fDt, kMaxStep)) / m_fShakeTimeStep);
            bNewStep = fNew > fOld;
        }
        if (m_fShakeTime > 0.0f && m_fShakeTime < m_fElapsed) {
            fRoll = 0.0f;
        } else {
            if (bNewStep) Draw();
            // The offset lies along the world axes, whatever the view direction.
            vPosition += m_vOffset;
            fRoll = m_fTwist;
        }
    }
    CCameraFX_Shake::Update(fDt, pCamera, vPosition, vDirection, fFov, fRoll);
}
