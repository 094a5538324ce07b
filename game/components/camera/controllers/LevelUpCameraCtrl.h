// CLevelUpCameraCtrl ("LEVELUP", priority 3, leaves the active list when
// covered): ramps the game's time scale, switches every AI off, makes the
// player invulnerable and frames the player from the direction the camera had,
// pulling in from where it stood during the first half of the ramp. Finishes
// one update after the ramp has run out; everything it changed lasts from
// Activate to Deactivate.
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"
#include "game/components/camera/controllers/CameraCtrl.h"

class CLevelUpCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CLevelUpCameraCtrl, CCameraCtrl)

public:
    enum EPhase : int32_t { E_PHASE_RUNNING = 0, E_PHASE_RAMP_OVER = 2 };

    static constexpr float kStartDistance = 1250.0f;
    static constexpr float kActivationDistance = 250.0f;
    static constexpr float kTickInterp = 6.0f;
    static constexpr const char* kRampCodes = "idSoss";

    CLevelUpCameraCtrl();

    // The game manager's time-scale ramp left, in seconds (0 or less once it has run out).
    static float GetRampTimeLeft();

    // Registered defaults, then both safe-zone fractions 0.9.
    void ApplyDefaults() override;
    void Activate(engine::items::camera::ICamera* pCamera) override;
    void Deactivate() override;
    void UpdateDesired() override;
    void Tick(float fDt) override;
    bool IsDisabled() const override { return m_bFinished; }

    int32_t GetPhase() const { return m_iPhase; }
    float GetDistance() const { return m_fDistance; }
    bool MadePlayerInvulnerable() const { return m_bMadeInvulnerable; }

    // Reflected members: nothing else sets them.
    float m_fTargetTimeScale = 0.0f;
    float m_fRampDuration = 0.0f;

private:
    float m_fDistance = kStartDistance;
    base::math::CVector3D m_vActivationDir;
    base::math::CVector3D m_vActivationPos;
    int32_t m_iPhase = E_PHASE_RUNNING;
    bool m_bFinished = false;
    bool m_bMadeInvulnerable = false;
};
