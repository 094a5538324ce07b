// CAnimatedCameraCtrl ("ANIMATED", priority 5): plays an authored camera
// animation in time, optionally placed relative to an entity and following
// its floor node; blends in from the camera it replaces and out into the
// controller that takes over; calls its script callbacks at start and end
// and finishes by itself unless manually controlled (cutscenes set its time).
// Set up from a block of named values by the camera component's
// PlayCameraAnimation or by a cutscene. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/controllers/CameraCtrl.h"

class CCameraComponent;

namespace engine::items::animation {
class CCameraAnimation;
}

class CAnimatedCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CAnimatedCameraCtrl, CCameraCtrl)

public:
    // Animation states.
    enum EState : int32_t { E_IDLE = 0x7FFF, E_BLENDING_IN = 0, E_PLAYING = 1, E_FINISHED = 2 };

    static constexpr float kFramesPerSecond = 30.0f;
    static constexpr float kDefaultEntryBlend = 0.5f;

    CAnimatedCameraCtrl();
    // Releases the owned animation.
    ~CAnimatedCameraCtrl() override;

    // The "ANIMATED" controller of the component when it is of this class; else null.
    static CAnimatedCameraCtrl* Of(const CCameraComponent* pComponent);
    // EaseInOutQuad: 2x^2 below 0.5, else 4x - 2x^2 - 1.
    static float EaseInOutQuad(float fX);
    // The desired camera of a sampled position and look-at point: placed by the camera
    // item's orientation angles and base position, looking at the point, the vertical
    // field of view (radians) turned into the horizontal one in degrees, the roll, and
    // the distance to the point as focus depth.
    static void SetDesiredFromSample(CCameraCtrl& ctrl, engine::items::camera::ICamera* pCamera,
                                     const base::math::CVector3D& vPosition, const base::math::CVector3D& vLookAt,
                                     float fVerticalFov, float fRoll);

    // The registered defaults, then the camera tracks ignored.
    void ApplyDefaults() override;
    void Activate(engine::items::camera::ICamera* pCamera) override;
    void Deactivate() override;
    void UpdateDesired() override;
    void Tick(float fDt) override;
    bool IsDisabled() const override { return m_iState == E_FINISHED; }
    bool KeepsSafeZone() override { return m_bTrackApplied && CCameraCtrl::KeepsSafeZone(); }
    bool QueryModeFlag() override { return m_bHideGUI; }
    // Whether the animation hides the GUI (the script's "CameraAnimationShowGUI").
    void SetHideGUI(bool bHide) { m_bHideGUI = bHide; }
    int32_t GetListenerMode() override { return m_iListenerMode; }

    // Takes the set-up block (null: only the animation is let go), the relative entity
    // (null: the block's "Entity") and the animation item (null: made from "AnimationPath").
    void SetUp(CProps* pParams, CEntity* pRelative, engine::items::animation::CCameraAnimation* pAnimation);
    // Blends in (or jumps) and calls the start callback; finished at once without an animation.
    void Start();
    // Finished; the end callback is called.
    void Finish();
    // Finished from outside: the end callback is called when it was not finished yet.
    void Stop();

    int32_t GetState() const { return m_iState; }
    float GetTime() const { return m_fTime; }
    // The time of a manually controlled animation (a cutscene's).
    void SetTime(float fTime) { m_fTime = fTime; }
    // The length: the sampled camera's, capped by the "Duration"; 0 without an animation.
    float GetLength() const;
    // The sampled camera's own length.
    float GetClipLength() const;
    engine::items::animation::CCameraAnimation* GetAnimation() const { return m_pAnimation; }
    int32_t GetCameraIndex() const { return m_iCameraIndex; }
    const base::math::CVector3D& GetRelativeRotation() const { return m_vRelativeRotation; }
    const base::global::CRntString& GetEndCallback() const { return m_sEndCallback; }
    bool IsBlendingThroughBase() const { return m_bBlendThroughBase; }
    float GetEntryBlendTime() const { return m_fEntryBlendTime; }
    const base::math::CVector3D& GetNodeOffset() const { return m_vNodeOffset; }

    // Reflected: force the entities in view when the exit blend heads for the next framing.
    bool m_bSafeZone = false;

private:
    // The owned animation is released; a borrowed one is forgotten.
    void ReleaseAnimation();
    // The current camera becomes the values at activation.
    void TakeActivationValues();
    // Calls a callback by name; nothing for an empty one.
    static void CallCallback(const base::global::CRntString& sName);
    // The desired values of the exit blend; false while it has not started.
    bool ApplyExitBlend(float fLength);
    // The next controller's framing, reached through the component.
    bool TakeExitTarget(CCameraComponent* pComponent);

    struct SValues {
        base::math::CVector3D m_vPos;
        base::math::CVector3D m_vDir;
        float m_fFov = 45.0f;
        float m_fRoll = 0.0f;
        float m_fFocusDepth = 0.0f;
    };
    // Reads the current or desired camera into the values, and the lerp of two.
    void ReadCurrent(SValues& values) const;
    void ReadDesired(SValues& values) const;
    void WriteDesired(const SValues& values);
    static SValues Lerp(const SValues& a, const SValues& b, float fK);

    bool m_bOwnsAnimation = false;
    engine::items::animation::CCameraAnimation* m_pAnimation = nullptr;
    bool m_bManuallyControlled = false;
    float m_fTime = 0.0f;
    float m_fExitBlendTime = -1.0f;
    bool m_bExitFromStored = false;
    float m_fEntryBlendTime = -1.0f;
    base::global::CRntString m_sStartCallback;
    base::global::CRntString m_sEndCallback;
    bool m_bHideGUI = true;
    int32_t m_iCameraIndex = 0;
    bool m_bBlendThroughBase = true;
    float m_fEntryInterpFactor = -1.0f;
    float m_fDurationCap = -1.0f;
    bool m_bResetInterpOnPossess = false;
    base::math::CVector3D m_vPositionOffset;
    base::global::CWeakPtr<CEntity> m_wpRelative;
    base::math::CVector3D m_vRelativeRotation;
    base::math::CVector3D m_vLastLookAt;
    int32_t m_iState = E_IDLE;
    SValues m_Activation;
    base::global::CRntString m_sStartAction;
    bool m_bExitStored = false;
    SValues m_Stored;
    bool m_bExitTargetTaken = false;
    SValues m_ExitTarget;
    bool m_bNodeFollowingStopped = false;
    base::math::CVector3D m_vNodeOffset;
    int32_t m_iListenerMode = 1;
};
