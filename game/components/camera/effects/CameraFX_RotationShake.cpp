// CCameraFX_RotationShake: the eased turn of the view.
#include "game/components/camera/effects/CameraFX_RotationShake.h"

#include <algorithm>

#include "base/math/Angles.h"
#include "base/math/Easing.h"
#include "base/math/Intersection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"

using base::math::CVector3D;

namespace {

// Turns the view direction by eased angles and, when centred, also moves the camera so that it
// swings around a point ahead of it. Update applies the angles to the forward axis, carries the
// result into the view's frame and runs the base update last. Without a player the centred case
// turns in place.
constexpr float kDegToRad = base::math::kPi / 180.0f;

}  // namespace

DEFINE_TYPE(CCameraFX_RotationShake) {
    TYPE_VAR(m_fShakeAmplitude, 'f', 0.0f);
    TYPE_VAR(m_sShakeFunction, 's', "SqooooooszI");
    // Only the proportions of the three count, since Update normalizes them: X = 3, Y = 4 with
    // amplitude 10 at k = 1 gives pitch -8 and yaw -6 degrees.
    TYPE_VAR(m_fShakeDirectionX, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionY, 'f', 0.0f);
    TYPE_VAR(m_fShakeDirectionZ, 'f', 0.0f);
    TYPE_VAR(m_bShakeCentered, 'b', false);
}

void CCameraFX_RotationShake::Update(float fDt, engine::items::camera::ICamera* pCamera, CVector3D& vPosition,
                                     CVector3D& vDirection, float& fFov, float& fRoll) {
    if (!m_bFinished && m_fShakeAmplitude > 0.0f) {
        float k = 1.0f;
        if (!m_sShakeFunction.IsEmpty()) {
            const float x = m_fShakeTime != 0.0f ? std::clamp(m_fElapsed / m_fShakeTime, 0.0f, 1.0f) : 1.0f;
            k = base::math::EvaluateEasingCodes(m_sShakeFunction.CStr(), x);
        }
        // Pitch, yaw and roll in degrees; a zero direction turns nothing.
        const CVector3D vAngles =
            CVector3D(-m_fShakeDirectionY, -m_fShakeDirectionX, m_fShakeDirectionZ).GetNormalized() *
            (m_fShakeAmplitude * k * kDegToRad);
        CVector3D vNew = base::math::RotateByEulerAngles(CVector3D(0.0f, 0.0f, 1.0f), vAngles);
        // Applying the view's own angles second makes the shake relative to the camera instead of
        // the world.
        vNew = base::math::RotateByEulerAngles(vNew, base::math::DirectionToEulerAngles(vDirection));
        if (m_bShakeCentered) {
            if (CEntity* pPlayer = IEntityRegistry::Get().GetPlayer()) {
                CVector3D vPoint = pPlayer->GetPosition();
                vPoint.y += pPlayer->GetVerticalOffset();
                CVector3D q = vPosition;
                base::math::SquaredDistancePointLine(vPosition, vPosition + vDirection * kViewLineLength, vPoint, &q);
                // Backs off from q along the new direction by the old distance, so q stays in the
                // middle of the view.
                vPosition = q - vNew * (q - vPosition).Length();
            }
        }
        vDirection = vNew;
    }
    CCameraFX_Shake::Update(fDt, pCamera, vPosition, vDirection, fFov, fRoll);
}
