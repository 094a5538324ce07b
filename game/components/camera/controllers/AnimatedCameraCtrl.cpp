// CAnimatedCameraCtrl: set-up, start and finish, the tick and the sampled framing.
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"

#include <cmath>

#include "base/global/StrId.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/FloatToInt.h"
#include "base/math/Matrix4x4.h"
#include "engine/facade/Engine.h"
#include "engine/items/camera/ICamera.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/TCameraAnimInfo.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::animation::CCameraAnimation;

DEFINE_TYPE(CAnimatedCameraCtrl) { TYPE_VAR(m_bSafeZone, 'b', false); }

namespace {

constexpr float kHalfPi = 1.57079633f;
constexpr float kRadiansToDegrees = 57.2957795f;
constexpr float kDegreesToRadians = 0.0174532925f;
// How near the current camera must come to the desired one before the blend-in ends.
constexpr float kCaughtUpFov = 1.0f;
// Field of view and roll are compared as plain differences, position and direction as squared
// distances against the squared limit.
constexpr float kCaughtUpRoll = 1.0f;
constexpr float kCaughtUpPosition = 20.0f;
// Length of the difference between the two directions; for unit vectors 0.2 is an angle of about
// 11.5 degrees.
constexpr float kCaughtUpDirection = 0.2f;

// Values of the set-up block; a missing name keeps the default.
bool ReadBool(CProps& props, const char* szName, bool bDefault) {
    bool bValue = bDefault;
    return props.GetBool(CRntString(szName), bValue, false) ? bValue : bDefault;
}
// A script's table stores a number without a point as an integer: either kind reads.
float ReadFloat(CProps& props, const char* szName, float fDefault) {
    float fValue = fDefault;
    int32_t iValue = 0;
    if (props.GetFloat(CRntString(szName), fValue, false)) return fValue;
    return props.GetInt(CRntString(szName), iValue, false) ? static_cast<float>(iValue) : fDefault;
}
int32_t ReadInt(CProps& props, const char* szName, int32_t iDefault) {
    int32_t iValue = iDefault;
    float fValue = 0.0f;
    if (props.GetInt(CRntString(szName), iValue, false)) return iValue;
    // A number stored with a fraction loses it: 12.9 reads as 12.
    return props.GetFloat(CRntString(szName), fValue, false) ? base::math::TruncToInt32(fValue) : iDefault;
}
CRntString ReadText(CProps& props, const char* szName) {
    CRntString sValue;
    return props.GetString(CRntString(szName), sValue, false) ? sValue : CRntString();
}

// The angles are in radians, as the half-pi turns chosen in SetUp show.
CVector3D Rotate(const CVector3D& v, const CVector3D& vAngles) {
    base::math::CMatrix4x4 rotation;
    rotation.MakeRotation(vAngles);
    return rotation.TransformPoint(v);
}

// A factor of 0 gives a and 1 gives b. The result is not normalised, so a blended direction can be
// shorter than its two ends.
CVector3D LerpVector(const CVector3D& a, const CVector3D& b, float fK) { return a + (b - a) * fK; }

}  // namespace

CAnimatedCameraCtrl::CAnimatedCameraCtrl() { m_iPriority = 5; }

CAnimatedCameraCtrl::~CAnimatedCameraCtrl() {
    ReleaseAnimation();
    m_wpRelative.Reset();
}

// Looks the controller up under its registered name and checks the class before the cast, so a
// controller of another class in that place gives null.
CAnimatedCameraCtrl* CAnimatedCameraCtrl::Of(const CCameraComponent* pComponent) {
    // A camera without its component has no animated controller.
    if (pComponent == nullptr) return nullptr;
    CCameraCtrl* pCtrl = pComponent->GetCtrl(base::global::CGlobalRntStringsMng::GetInstance()->m_sANIMATED);
    return CTypedObject::IsA(pCtrl, GetStaticType()) ? static_cast<CAnimatedCameraCtrl*>(pCtrl) : nullptr;
}

// Two parabolas that meet at 0.5: 0.25 gives 0.125, 0.5 gives 0.5, 0.75 gives 0.875 and 1 gives 1.
// The input is expected between 0 and 1 and is not clamped here.
float CAnimatedCameraCtrl::EaseInOutQuad(float fX) {
    return fX < 0.5f ? 2.0f * fX * fX : 4.0f * fX - 2.0f * fX * fX - 1.0f;
}

void CAnimatedCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    // Set after the base call, so the registered defaults cannot overwrite it.
    m_bIgnoreCameraTracks = true;
}

// Destroys the animation only when this controller made it; a borrowed one is just forgotten. Both
// fields are cleared at the end, so calling this again does nothing more.
void CAnimatedCameraCtrl::ReleaseAnimation() {
    if (m_bOwnsAnimation && m_pAnimation != nullptr) {
        // The engine may already be gone at shut-down; it owned the item then.
        if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItem(m_pAnimation);
    }
    m_pAnimation = nullptr;
    m_bOwnsAnimation = false;
}

void CAnimatedCameraCtrl::CallCallback(const CRntString& sName) {
    if (!sName.IsEmpty()) CallLuaFunctionByName(sName.CStr(), "");
}

// The full length of the chosen track's clip, without the "Duration" cap. UpdateDesired needs this
// one to turn the time into a fraction of the clip.
float CAnimatedCameraCtrl::GetClipLength() const {
    // No animation, or one whose player could not be made: no length.
    if (m_pAnimation == nullptr || m_pAnimation->GetCameraAnimation() == nullptr) return 0.0f;
    const engine::render::TCameraAnimInfo* pClip =
        m_pAnimation->GetCameraAnimation()->GetClip(static_cast<unsigned>(m_iCameraIndex));
    return pClip != nullptr ? pClip->fDuration : 0.0f;
}

// The time at which playing ends: the shorter of clip and cap. A 5 second clip ends at 3 with a
// cap of 3 and at 5 with a cap of 8; -1 means no cap.
float CAnimatedCameraCtrl::GetLength() const {
    float fLength = GetClipLength();
    if (m_fDurationCap != -1.0f && m_fDurationCap < fLength) fLength = m_fDurationCap;
    return fLength;
}

// Reads the block, finds the entity to play relative to, gets the animation, then picks the track
// and its rotation. With neither a block nor an entity it stops after the release, so an animation
// passed alone is not taken and the other settings keep their values.
void CAnimatedCameraCtrl::SetUp(CProps* pParams, CEntity* pRelative, CCameraAnimation* pAnimation) {
    if (pParams == nullptr && pRelative == nullptr) {
        // Nothing to play: the animation goes (a borrowed one is only forgotten, so its
        // owner may destroy it).
        ReleaseAnimation();
        return;
    }
    // Must come before the new animation is assigned: it destroys the old owned one and clears the
    // ownership flag, which is what leaves an animation handed in by the caller marked as
    // borrowed.
    ReleaseAnimation();
    m_vRelativeRotation = CVector3D(0.0f, 0.0f, 0.0f);
    CProps empty;
    CProps& params = pParams != nullptr ? *pParams : empty;
    const CRntString sPath = ReadText(params, "AnimationPath");
    const CRntString sEntity = ReadText(params, "Entity");
    m_bManuallyControlled = ReadBool(params, "ManuallyControlled", false);
    m_sStartCallback = ReadText(params, "StartCallback");
    m_sEndCallback = ReadText(params, "EndCallback");
    const bool bRawChange = ReadBool(params, "RawChange", false);
    // A raw change cuts straight to the animation. Otherwise Start begins in the blending-in
    // state, where the base interpolation carries the camera over.
    m_bBlendThroughBase = !bRawChange;
    m_bHideGUI = ReadBool(params, "HideGUI", true);
    const bool bDeactivateMagic = ReadBool(params, "DeactivateMagic", false);
    m_fExitBlendTime = ReadFloat(params, "ExitInterpTime", -1.0f);
    m_bExitFromStored = ReadBool(params, "ExitInterpStoringValues", false);
    const bool bInvertSide = ReadBool(params, "InvertSide", false);
    const int32_t iStartFrame = ReadInt(params, "IniFrame", 0);
    m_fEntryInterpFactor = ReadFloat(params, "InitInterpFactor", -1.0f);
    const bool bInvertAngle = ReadBool(params, "InvertAng", false);
    // When positive, UpdateDesired eases from the view held at activation over this many seconds.
    // A raw change turns that off unless the block gives its own time.
    m_fEntryBlendTime = ReadFloat(params, "InitInterpTime", bRawChange ? -1.0f : kDefaultEntryBlend);
    m_fDurationCap = ReadFloat(params, "Duration", -1.0f);
    m_bSafeZone = ReadBool(params, "ExitWantsToForceEntitiesInFOV", false);
    m_bResetInterpOnPossess = ReadBool(params, "ResetInterpOnPossess", false);
    m_vPositionOffset = CVector3D(ReadFloat(params, "AnimPosOffsetX", 0.0f), ReadFloat(params, "AnimPosOffsetY", 0.0f),
                                  ReadFloat(params, "AnimPosOffsetZ", 0.0f));
    m_iListenerMode = ReadInt(params, "SoundListener", 1);
    const CRntString sAnimId = ReadText(params, "AnimID");

    // An entity passed by the caller wins over the one named in the block.
    if (pRelative == nullptr && !sEntity.IsEmpty()) pRelative = IEntityRegistry::Get().FindEntity(sEntity);
    if (pAnimation != nullptr) {
        m_pAnimation = pAnimation;
    } else if (!sPath.IsEmpty()) {
        m_pAnimation = CEngine::GetInstance()->CreateCameraAnimation(sPath.CStr());
        m_bOwnsAnimation = m_pAnimation != nullptr;
    }

    const float fInverted = bInvertAngle ? -kHalfPi : 0.0f;
    m_iCameraIndex = 0;
    if (pRelative != nullptr) {
        m_wpRelative.Assign(pRelative->GetWeakRefTarget());
        // With an animation id the first track is kept and the entity's facing is not looked at;
        // only "InvertAng" can add a turn.
        if (!sAnimId.IsEmpty()) {
            m_vRelativeRotation = CVector3D(0.0f, fInverted, 0.0f);
        } else {
            // The sign of the facing's y picks the side. Facing y 0.5 takes "CameraRight" with a
            // turn of plus half pi; "InvertSide" makes it "CameraLeft" with minus half pi, and
            // "InvertAng" then flips the sign of the turn. If the track is missing, track 0 is
            // used with the plain inverted angle.
            bool bRight = pRelative->GetDirection().y > 0.0f;
            if (bInvertSide) bRight = !bRight;
            const int iTrack =
                m_pAnimation != nullptr ? m_pAnimation->FindTrack(bRight ? "CameraRight" : "CameraLeft") : -1;
            if (iTrack < 0) {
                m_vRelativeRotation = CVector3D(0.0f, fInverted, 0.0f);
            } else {
                m_iCameraIndex = iTrack;
                const float fSide = bRight ? kHalfPi : -kHalfPi;
                m_vRelativeRotation = CVector3D(0.0f, bInvertAngle ? -fSide : fSide, 0.0f);
            }
        }
    } else {
        m_wpRelative.Reset();
    }
    // Start frames of 0 or below begin at time 0.
    m_fTime = iStartFrame >= 1 ? static_cast<float>(iStartFrame) / kFramesPerSecond : 0.0f;
    if (bDeactivateMagic) {
        if (CMagicComponent* pMagic = CMagicComponent::Of(GetPlayer())) pMagic->DeactivateActivePower(false);
    }
    CCameraComponent* pComponent = GetComponent();
    // A controller already active and on top is restarted here, since its activation has passed.
    // In the other cases Start is left to Activate.
    if (m_bActive && pComponent != nullptr && pComponent->GetTopCtrl() == this) {
        Start();
        TakeActivationValues();
    }
}

// Clears the marks of the previous run and chooses how the camera gets to the animation. It does
// not touch m_fTime, which SetUp has set to the start frame. Without an animation it finishes at
// once and calls the end callback but not the start one.
void CAnimatedCameraCtrl::Start() {
    m_bExitStored = false;
    m_bExitTargetTaken = false;
    m_bNodeFollowingStopped = false;
    m_sStartAction = CRntString();
    if (m_pAnimation == nullptr) {
        m_iState = E_FINISHED;
        CallCallback(m_sEndCallback);
        return;
    }
    m_fUpdatePeriod = 0.0f;
    // Through the base, the camera approaches the animation until Tick finds it close enough;
    // otherwise it takes the sampled view immediately.
    if (m_bBlendThroughBase) {
        m_iInterpMode = E_INTERP_PERIODIC;
        m_fInterp = 1.0f;
        m_iState = E_BLENDING_IN;
    } else {
        m_iInterpMode = E_INTERP_IMMEDIATE;
        m_fInterp = 0.0f;
        m_iState = E_PLAYING;
    }
    // Called last, so a script that asks about or stops this controller finds the new state
    // already in place.
    CallCallback(m_sStartCallback);
}

// The state changes before the callback runs, so a script that calls Stop from it does not finish
// the controller twice. The animation is kept until Deactivate, because UpdateDesired may still
// sample it.
void CAnimatedCameraCtrl::Finish() {
    m_iState = E_FINISHED;
    CallCallback(m_sEndCallback);
}

void CAnimatedCameraCtrl::Stop() {
    // Idle (0x7FFF) or finished: nothing to stop.
    if (m_iState >= E_FINISHED) return;
    Finish();
}

void CAnimatedCameraCtrl::ReadCurrent(SValues& values) const {
    // The list fills SValues by position, as do ReadDesired, Lerp and TakeExitTarget; changing the
    // order of its fields means changing all four.
    values = {m_vCurrentPos, m_vCurrentDir, m_fCurrentFov, m_fCurrentRoll, m_fCurrentFocusDepth};
}

void CAnimatedCameraCtrl::ReadDesired(SValues& values) const {
    values = {m_vDesiredPos, m_vDesiredDir, m_fDesiredFov, m_fDesiredRoll, m_fDesiredFocusDepth};
}

void CAnimatedCameraCtrl::WriteDesired(const SValues& values) {
    m_vDesiredPos = values.m_vPos;
    m_vDesiredDir = values.m_vDir;
    m_fDesiredFov = values.m_fFov;
    m_fDesiredRoll = values.m_fRoll;
    m_fDesiredFocusDepth = values.m_fFocusDepth;
}

// Blends every value by the same factor, 0 giving a and 1 giving b: a field of view going from 40
// to 60 is 45 at 0.25.
CAnimatedCameraCtrl::SValues CAnimatedCameraCtrl::Lerp(const SValues& a, const SValues& b, float fK) {
    return {LerpVector(a.m_vPos, b.m_vPos, fK), LerpVector(a.m_vDir, b.m_vDir, fK),
            a.m_fFov + (b.m_fFov - a.m_fFov) * fK, a.m_fRoll + (b.m_fRoll - a.m_fRoll) * fK,
            a.m_fFocusDepth + (b.m_fFocusDepth - a.m_fFocusDepth) * fK};
}

// Records the view that the timed entry blend in UpdateDesired starts from.
void CAnimatedCameraCtrl::TakeActivationValues() {
    // A controller activated without a camera item keeps its own current camera.
    if (m_pCamera != nullptr) ReadCurrentFromCamera(m_pCamera);
    ReadCurrent(m_Activation);
}

void CAnimatedCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    if (m_iState == E_FINISHED) {
        m_bExitStored = false;
        m_bExitTargetTaken = false;
        m_bNodeFollowingStopped = false;
        m_sStartAction = CRntString();
    }
    m_pCamera = pCamera;
    TakeActivationValues();
    CCameraCtrl::Activate(pCamera);
    Start();
    // Replaces the values taken above, so the entry blend starts from the camera as it stands
    // after the base activation and the start callback.
    TakeActivationValues();
    CEntity* pPlayer = GetPlayer();
    CComponent* pGrab = pPlayer != nullptr ? pPlayer->GetCachedComponent(E_CACHED_GRAB) : nullptr;
    // An enabled grab component on the player leaves the boss rush timer running.
    if (pGrab == nullptr || !pGrab->IsEnabled()) {
        // The boss rush exists once a run was set up; without it there is no timer.
        if (CBossRush* pBossRush = CBossRush::GetInstancePtr()) pBossRush->StopTimer();
    }
}

void CAnimatedCameraCtrl::Deactivate() {
    // Only a finished animation is let go. One that was interrupted stays, together with its time,
    // for a later activation.
    if (m_iState == E_FINISHED) ReleaseAnimation();
    // Drops the safe-zone settings that TakeExitTarget copied from the next controller.
    m_fSafeZonePctX = -1.0f;
    m_fSafeZonePctY = -1.0f;
    m_bSafeZoneCheckFloor = false;
    CCameraCtrl::Deactivate();
    if (CBossRush* pBossRush = CBossRush::GetInstancePtr()) pBossRush->ShowTimer();
}

// Moves the time on, decides whether the blend-in is over, finishes the animation at its end, then
// runs the base tick.
void CAnimatedCameraCtrl::Tick(float fDt) {
    CEntity* pRelative = m_wpRelative.Get();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pRelative);
    // Under manual control the time is not moved here and the end test below does not apply.
    if (!m_bManuallyControlled) {
        float fStep = fDt;
        if (pAnimation != nullptr) {
            float fRate = 1.0f;
            // The time follows the playing speed of the relative entity, so camera and character
            // stay in step: a 0.02 second tick at a multiplier of 0.5 adds 0.01. Without the event
            // parameter the rate is 1, and an animation played backwards takes time away.
            if (!pAnimation->GetEventParam(CRntString("Anim Speed"), CRntString("Speed Multiplier"),
                                           pAnimation->GetCurrentFrame(), fRate, false))
                fRate = 1.0f;
            fStep = fDt * fRate;
            if (pAnimation->m_bBackwards) fStep = -fStep;
        }
        m_fTime += fStep;
    }
    const float fLength = GetLength();
    if (m_fEntryBlendTime > 0.0f) {
        m_fUpdatePeriod = 0.0f;
        m_iState = E_PLAYING;
        m_fInterp = 0.0f;
        m_iInterpMode = E_INTERP_IMMEDIATE;
    }
    if (m_iState == E_BLENDING_IN) {
        // The factor grows with time: 0.5 gives 0.5 after one second. The unset factor of -1 gives
        // zero or less, which the next line turns into 1.
        m_fInterp = m_fEntryInterpFactor * m_fTime;
        if (m_fInterp <= 0.0f) m_fInterp = 1.0f;
        // All four values must be close at once before the sampled view is taken directly;
        // switching earlier would show as a jump.
        if (std::fabs(m_fCurrentFov - m_fDesiredFov) <= kCaughtUpFov &&
            std::fabs(m_fCurrentRoll - m_fDesiredRoll) <= kCaughtUpRoll &&
            m_vCurrentPos.SquaredDistance(m_vDesiredPos) <= kCaughtUpPosition * kCaughtUpPosition &&
            m_vCurrentDir.SquaredDistance(m_vDesiredDir) <= kCaughtUpDirection * kCaughtUpDirection) {
            m_iState = E_PLAYING;
            m_fUpdatePeriod = 0.0f;
            m_iInterpMode = E_INTERP_IMMEDIATE;
            m_fInterp = 0.0f;
        }
    } else if (m_iState != E_PLAYING) {
        // A controller that is neither blending in nor playing gets the base tick alone; the end
        // test is skipped, so this path calls no end callback.
        CCameraCtrl::Tick(fDt);
        return;
    }
    // Also reached while still blending in, so a short clip can end before the camera has caught
    // up with it.
    if (!m_bManuallyControlled && (m_pAnimation == nullptr || fLength <= m_fTime)) Finish();
    CCameraCtrl::Tick(fDt);
}

// Samples the track at the current time, places the result relative to the entity and writes it as
// the desired view. The blends come last because they mix that finished view with the exit target
// or the activation values.
void CAnimatedCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    CVector3D vPosition;
    CVector3D vLookAt;
    float fFov = m_fDesiredFov * kDegreesToRadians;
    float fRoll = m_fDesiredRoll;
    bool bRadians = true;
    if (m_pAnimation != nullptr) {
        const float fDuration = GetClipLength();
        // A clip of no length samples its start.
        const float fNormalized = fDuration > 0.0f ? m_fTime / fDuration : 0.0f;
        m_pAnimation->SampleTrack(static_cast<unsigned>(m_iCameraIndex), fNormalized, vPosition, vLookAt, fRoll, fFov);
    } else {
        bRadians = false;
    }
    // Added before the rotation, so for an animated entity the offset turns along with the track.
    vPosition += m_vPositionOffset;
    vLookAt += m_vPositionOffset;
    CEntity* pRelative = m_wpRelative.Get();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pRelative);
    if (pAnimation != nullptr) {
        vPosition = Rotate(vPosition, m_vRelativeRotation);
        vLookAt = Rotate(vLookAt, m_vRelativeRotation);
        const CRntString& sAction = pAnimation->GetCurrentActionName();
        if (m_sStartAction.IsEmpty()) m_sStartAction = sAction;
        // Follows the floor node while the entity stays in the action first seen after Start. Once
        // the action changes, following stays off for the rest of the run and the last offset is
        // held, so the camera is not dragged along by the new action. A failed query also keeps
        // the last offset.
        if (!m_bNodeFollowingStopped && m_sStartAction == sAction) {
            CVector3D vNode;
            if (pAnimation->QueryCurrentNodeAtTime(NodeNames.floor, pAnimation->GetTime(), vNode))
                m_vNodeOffset = vNode;
        } else {
            m_bNodeFollowingStopped = true;
        }
        vPosition += m_vNodeOffset;
        vLookAt += m_vNodeOffset;
    }
    if (bRadians) {
        SetDesiredFromSample(*this, m_pCamera, vPosition, vLookAt, fFov, fRoll);
    } else {
        // The call below would set the field of view to 0, so the present one is saved and put
        // back.
        const float fLensFov = m_fDesiredFov;
        SetDesiredFromSample(*this, m_pCamera, vPosition, vLookAt, 0.0f, fRoll);
        m_fDesiredFov = fLensFov;
    }
    m_vLastLookAt = vLookAt;

    const float fLength = GetLength();
    // The exit blend takes precedence: once it has begun, the entry blend is skipped even if the
    // two periods overlap.
    if (ApplyExitBlend(fLength)) return;
    if (m_fEntryBlendTime > 0.0f && m_fTime <= m_fEntryBlendTime) {
        // Weight of the activation view: 1 at time 0, falling to 0 at the end of the blend. With a
        // 2 second blend, 0.5 seconds in gives an input of 0.75 and a weight of 0.875.
        const float fK = EaseInOutQuad(1.0f - m_fTime / m_fEntryBlendTime);
        SValues animation;
        ReadDesired(animation);
        WriteDesired(Lerp(animation, m_Activation, fK));
    }
}

// Turns a sampled position, look-at point, vertical field of view in radians and roll into the
// desired values of the given controller. It is static and takes the controller as a parameter
// because the by-axis controller uses it too.
void CAnimatedCameraCtrl::SetDesiredFromSample(CCameraCtrl& ctrl, engine::items::camera::ICamera* pCamera,
                                               const CVector3D& vPosition, const CVector3D& vLookAt, float fVerticalFov,
                                               float fRoll) {
    ctrl.m_vDesiredPos = vPosition;
    if (pCamera != nullptr) {
        // The camera item's two extra vectors: orientation angles, then base position (zero unless set).
        const CVector3D* pAngles = pCamera->GetExtraVector1();
        const CVector3D* pBase = pCamera->GetExtraVector2();
        if (pAngles != nullptr) ctrl.m_vDesiredPos = Rotate(ctrl.m_vDesiredPos, *pAngles);
        if (pBase != nullptr) ctrl.m_vDesiredPos += *pBase;
    }
    const CVector3D vToLook = vLookAt - vPosition;
    // A look-at point on the camera keeps the direction.
    if (vToLook.SquaredLength() > 0.0f) ctrl.m_vDesiredDir = vToLook.GetNormalized();
    // Falls back to 16:9 when there is no camera item or its aspect is not positive.
    const float fAspect = pCamera != nullptr && pCamera->GetAspect() > 0.0f ? pCamera->GetAspect() : 16.0f / 9.0f;
    const float fDegrees = fVerticalFov * kRadiansToDegrees;
    // Converts the vertical angle to the horizontal one through the tangent of the half angle: 45
    // degrees at 16:9 becomes about 72.7.
    ctrl.m_fDesiredFov = 2.0f * std::atan(std::tan(fDegrees * 0.5f * kDegreesToRadians) * fAspect) * kRadiansToDegrees;
    ctrl.m_fDesiredRoll = fRoll;
    ctrl.m_fDesiredFocusDepth = vToLook.Length();
}

// Finds the controller next in line, brings it up to date and stores its view as the end point of
// the exit blend. The view is taken once, so later movement of that controller does not shift the
// target. On false the flag stays unset and the next update tries again.
bool CAnimatedCameraCtrl::TakeExitTarget(CCameraComponent* pComponent) {
    if (m_bResetInterpOnPossess) pComponent->SnapAllCtrls();
    CCameraCtrl* pNext = pComponent->GetSecondActiveCtrl();
    if (pNext == nullptr) return false;  // no exit target queued
    pComponent->SnapOffsets();
    for (;;) {
        const float fX = pNext->m_fSafeZonePctX;
        const float fY = pNext->m_fSafeZonePctY;
        const bool bFloor = pNext->m_bSafeZoneCheckFloor;
        // Takes over the next controller's safe-zone settings before updating it. The entities are
        // reset only on a change, as their measures belong to the old settings.
        const bool bChanged = fX != m_fSafeZonePctX || fY != m_fSafeZonePctY || bFloor != m_bSafeZoneCheckFloor;
        m_fSafeZonePctX = fX;
        m_fSafeZonePctY = fY;
        m_bSafeZoneCheckFloor = bFloor;
        if (bChanged) pComponent->ResetSafeZoneEntities();
        pNext->Update();
        // The update may disable the controller, in which case the new second one is tried. The
        // loop ends when there is no other, and the last one updated then serves as target.
        if (!pNext->IsDisabled()) break;
        CCameraCtrl* pOther = pComponent->GetSecondActiveCtrl();
        if (pOther == nullptr || pOther == pNext) break;
        pNext = pOther;
    }
    m_ExitTarget = {pNext->m_vDesiredPos, pNext->m_vDesiredDir, pNext->m_fDesiredFov, pNext->m_fDesiredRoll,
                    pNext->m_fDesiredFocusDepth};
    m_bExitTargetTaken = true;
    return true;
}

// Answers true once the exit period has begun, which tells UpdateDesired to leave out the entry
// blend. A length of 10 with an exit time of 2 starts it at 8; at 9 the factor is 0.5 and at 10 it
// is 1. The default time of -1 turns it off.
bool CAnimatedCameraCtrl::ApplyExitBlend(float fLength) {
    if (!(m_fExitBlendTime > 0.0f) || m_fTime < fLength - m_fExitBlendTime) return false;
    // Captures the current camera once, on the first update of the exit period. Without this
    // option the blend starts from the animation's view, which keeps moving.
    if (m_bExitFromStored && !m_bExitStored) {
        ReadCurrent(m_Stored);
        m_bExitStored = true;
    }
    CCameraComponent* pComponent = GetComponent();
    // Without a component (a controller activated directly) there is no next controller.
    if (!m_bExitTargetTaken && pComponent != nullptr) TakeExitTarget(pComponent);
    // With no controller to blend to, the sampled view stands as it is.
    if (!m_bExitTargetTaken) return true;
    const float fK = EaseInOutQuad(1.0f - (fLength - m_fTime) / m_fExitBlendTime);
    SValues from;
    if (m_bExitFromStored) from = m_Stored;
    else ReadDesired(from);
    WriteDesired(Lerp(from, m_ExitTarget, fK));
    return true;
}
