// CCameraFX: an effect in the camera component's effect list. Each frame,
// after the top controller, it may change the camera's position, direction,
// field of view and roll. Created by class name; the owned flag tells the
// component to delete it once finished (else it only calls OnRemoved).
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/types/TypeRegistration.h"

namespace engine::items::camera {
class ICamera;
}

class CCameraFX : public CTypedObject {
    DECLARE_TYPE(CCameraFX, CTypedObject)

public:
    // One frame; the last four are in-out. Empty in the base.
    virtual void Update(float fDt, engine::items::camera::ICamera* pCamera, base::math::CVector3D& vPosition,
                        base::math::CVector3D& vDirection, float& fFov, float& fRoll) {
        (void)fDt, (void)pCamera, (void)vPosition, (void)vDirection, (void)fFov, (void)fRoll;
    }
    // A bare effect lasts one frame.
    virtual bool IsFinished() { return true; }
    // Called when the component drops a finished effect it does not own.
    virtual void OnRemoved() {}
    virtual void StopVibration() {}

    // Reflected members.
    base::global::CRntString m_sID;
    bool m_bOwned = true;
};
