// CDynamicCameraCtrl ("DYNAMIC"): follows the target and leads it by its
// velocity; stands close while it stands still, backs off while it moves or
// attacks, looks at the floor while it jumps. Starts held (m_bFixed) at its
// stored desired camera; once released every camera it computes is stored, so
// holding again freezes it where it last was.
#pragma once

#include "game/components/camera/controllers/CameraCtrl.h"

class CDynamicCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CDynamicCameraCtrl, CCameraCtrl)

public:
    static constexpr float kCloseDistance = 1500.0f;
    static constexpr float kFarDistance = 1800.0f;
    // Below this speed the target counts as standing still.
    static constexpr float kStillSpeed = 50.0f;
    // The speed the lead is computed with at most.
    static constexpr float kMaxSpeed = 800.0f;
    // Lead along the facing and extra distance while attacking.
    static constexpr float kAttackLead = 200.0f;
    static constexpr float kAttackExtraDistance = 100.0f;
    // How far the look point goes below a jumping target at most.
    static constexpr float kMaxFloorDrop = 1500.0f;
    static constexpr float kFloorSearch = 1000000.0f;
    // The swimming target's collision sphere, as a multiple of its radius.
    static constexpr float kSwimTouchScale = 1.3f;

    // Registered defaults, then the safe-zone fractions.
    void ApplyDefaults() override;
    void UpdateDesired() override;
    void SetPosition(const base::math::CVector3D& vPosition) override;
    void SetDirection(const base::math::CVector3D& vDirection) override;

    const base::math::CVector3D& GetLookAt() const { return m_vLookAt; }
    const base::math::CVector3D& GetStoredPos() const { return m_vStoredPos; }
    const base::math::CVector3D& GetStoredDir() const { return m_vStoredDir; }

    // Reflected members.
    bool m_bFixed = true;
    bool m_bLookDownOnJump = true;

private:
    float m_fCloseDistance = kCloseDistance;
    float m_fFarDistance = kFarDistance;
    base::math::CVector3D m_vLookAt;
    base::math::CVector3D m_vStoredPos;
    base::math::CVector3D m_vStoredDir;
};
