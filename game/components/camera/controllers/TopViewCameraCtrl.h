// CTopViewCameraCtrl ("TOPVIEW"): hangs straight above the player, slightly
// tilted. Its tick places the camera directly: no blend, tracks or safe zone.
#pragma once

#include "game/components/camera/controllers/CameraCtrl.h"

class CTopViewCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CTopViewCameraCtrl, CCameraCtrl)

public:
    // The camera's place relative to the player.
    static constexpr float kHeight = 2000.0f;
    static constexpr float kTilt = 1.0f;

    // Only the lens values and the focus depth.
    void UpdateDesired() override;
    // Places the camera above the player; without a player nothing happens.
    void Tick(float fDt) override;
};
