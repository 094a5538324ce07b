// CPureFollowCameraCtrl ("PUREFOLLOW"): keeps a fixed distance behind and above
// the target and looks a fixed lead ahead along its facing. The first
// controller of a new camera. Smoothed blend with a 0.1 s period.
#pragma once

#include "game/components/camera/controllers/CameraCtrl.h"

class CPureFollowCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CPureFollowCameraCtrl, CCameraCtrl)

public:
    // Distance from the lead point along z.
    static constexpr float kFollowDistance = 1700.0f;
    // Lead along the facing and height above the lead point.
    static constexpr float kLead = 200.0f;
    static constexpr float kPeriod = 0.1f;

    CPureFollowCameraCtrl();

    void UpdateDesired() override;

    const base::math::CVector3D& GetLookAt() const { return m_vLookAt; }

private:
    float m_fFollowDistance = kFollowDistance;
    base::math::CVector3D m_vLookAt;
};
