// CAnimatedByAxisCameraCtrl ("ANIMATEDBYAXIS", priority 4): plays one camera
// animation whose time follows the camera target's x between two
// coordinates: the start x shows the start frame, the end x the end frame.
// Set up from a block of named values by the camera component's
// PlayCameraAnimationByAxis; finished only from outside. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/components/camera/controllers/CameraCtrl.h"

class CCameraComponent;

namespace engine::items::animation {
class CCameraAnimation;
}

class CAnimatedByAxisCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CAnimatedByAxisCameraCtrl, CCameraCtrl)

public:
    enum EState : int32_t { E_IDLE = 0x7FFF, E_BEFORE_START = 0, E_FOLLOWING = 1, E_FINISHED = 2 };

    static constexpr float kFramesPerSecond = 30.0f;

    CAnimatedByAxisCameraCtrl();
    // Releases the animation.
    ~CAnimatedByAxisCameraCtrl() override;

    // The "ANIMATEDBYAXIS" controller of the component when it is of this class; else null.
    static CAnimatedByAxisCameraCtrl* Of(const CCameraComponent* pComponent);

    // The registered defaults, then the camera tracks ignored.
    void ApplyDefaults() override;
    void Activate(engine::items::camera::ICamera* pCamera) override;
    void Deactivate() override;
    void UpdateDesired() override;
    void Tick(float fDt) override;
    bool IsDisabled() const override { return m_iState == E_FINISHED; }
    bool KeepsSafeZone() override { return m_bTrackApplied && CCameraCtrl::KeepsSafeZone(); }

    // Reads the by-axis names and makes the animation; without a block every name is
    // cleared and nothing is left to play.
    void SetUp(CProps* pParams);
    // Finished from outside: the animation goes and the end callback is called.
    void Finish();

    // The time the target's x gives: the start frame at the start x, the end frame at the end x.
    float TimeForX(float fX) const;
    int32_t GetState() const { return m_iState; }
    float GetTime() const { return m_fTime; }
    engine::items::animation::CCameraAnimation* GetAnimation() const { return m_pAnimation; }
    // Hands an animation item in (in place of the one of the set-up); an owned one is
    // destroyed when let go, a borrowed one only forgotten.
    void SetAnimation(engine::items::animation::CCameraAnimation* pAnimation, bool bOwned);

private:
    void ReleaseAnimation();
    float GetLength() const;
    static void CallCallback(const base::global::CRntString& sName);

    engine::items::animation::CCameraAnimation* m_pAnimation = nullptr;
    bool m_bOwnsAnimation = false;
    float m_fTime = 0.0f;
    int32_t m_iState = E_IDLE;
    base::global::CRntString m_sAnimationPath;
    base::global::CRntString m_sStartCallback;
    base::global::CRntString m_sByAxisCallback;
    base::global::CRntString m_sEndCallback;
    float m_fStartX = 0.0f;
    float m_fEndX = 0.0f;
    int32_t m_iStartFrame = 0;
    int32_t m_iEndFrame = 0;
};
