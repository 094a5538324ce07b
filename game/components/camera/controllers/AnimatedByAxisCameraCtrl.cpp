// CAnimatedByAxisCameraCtrl: the set-up, the time along the axis and the sampled framing.
#include "game/components/camera/controllers/AnimatedByAxisCameraCtrl.h"

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/FloatToInt.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/CameraAnimation.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/TCameraAnimInfo.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"

using base::global::CRntString;
using base::math::CVector3D;
using engine::items::animation::CCameraAnimation;

DEFINE_TYPE(CAnimatedByAxisCameraCtrl) {}

namespace {

// Missing names leave "" for texts and 0 for numbers.
CRntString ReadText(CProps& props, const char* szName) {
    CRntString sValue;
    return props.GetString(CRntString(szName), sValue, false) ? sValue : CRntString();
}
// A script's table stores a number without a point as an integer: either kind reads.
float ReadFloat(CProps& props, const char* szName) {
    float fValue = 0.0f;
    int32_t iValue = 0;
    if (props.GetFloat(CRntString(szName), fValue, false)) return fValue;
    return props.GetInt(CRntString(szName), iValue, false) ? static_cast<float>(iValue) : 0.0f;
}
int32_t ReadInt(CProps& props, const char* szName) {
    int32_t iValue = 0;
    float fValue = 0.0f;
    if (props.GetInt(CRntString(szName), iValue, false)) return iValue;
    return props.GetFloat(CRntString(szName), fValue, false) ? base::math::TruncToInt32(fValue) : 0;
}

}  // namespace

CAnimatedByAxisCameraCtrl::CAnimatedByAxisCameraCtrl() { m_iPriority = 4; }

CAnimatedByAxisCameraCtrl::~CAnimatedByAxisCameraCtrl() { ReleaseAnimation(); }

CAnimatedByAxisCameraCtrl* CAnimatedByAxisCameraCtrl::Of(const CCameraComponent* pComponent) {
    // A camera without its component has no by-axis controller.
    if (pComponent == nullptr) return nullptr;
    CCameraCtrl* pCtrl = pComponent->GetCtrl(base::global::CGlobalRntStringsMng::GetInstance()->m_sANIMATEDBYAXIS);
    return CTypedObject::IsA(pCtrl, GetStaticType()) ? static_cast<CAnimatedByAxisCameraCtrl*>(pCtrl) : nullptr;
}

void CAnimatedByAxisCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_bIgnoreCameraTracks = true;
}

void CAnimatedByAxisCameraCtrl::ReleaseAnimation() {
    if (m_bOwnsAnimation && m_pAnimation != nullptr) {
        // The engine may already be gone at shut-down; it owned the item then.
        if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->DestroyItem(m_pAnimation);
    }
    m_pAnimation = nullptr;
    m_bOwnsAnimation = false;
}

void CAnimatedByAxisCameraCtrl::SetAnimation(CCameraAnimation* pAnimation, bool bOwned) {
    ReleaseAnimation();
    m_pAnimation = pAnimation;
    m_bOwnsAnimation = pAnimation != nullptr && bOwned;
}

void CAnimatedByAxisCameraCtrl::CallCallback(const CRntString& sName) {
    if (!sName.IsEmpty()) CallLuaFunctionByName(sName.CStr(), "");
}

float CAnimatedByAxisCameraCtrl::GetLength() const {
    // No animation, or one whose player could not be made: no length.
    if (m_pAnimation == nullptr || m_pAnimation->GetCameraAnimation() == nullptr) return 0.0f;
    const engine::render::TCameraAnimInfo* pClip = m_pAnimation->GetCameraAnimation()->GetClip(0);
    return pClip != nullptr ? pClip->fDuration : 0.0f;
}

void CAnimatedByAxisCameraCtrl::SetUp(CProps* pParams) {
    ReleaseAnimation();
    m_fTime = 0.0f;
    CProps empty;
    CProps& params = pParams != nullptr ? *pParams : empty;
    m_sAnimationPath = ReadText(params, "AnimationPath");
    m_sStartCallback = ReadText(params, "StartCallback");
    m_sByAxisCallback = ReadText(params, "ByAxisCallback");
    m_sEndCallback = ReadText(params, "EndCallback");
    m_fStartX = ReadFloat(params, "InitX");
    m_fEndX = ReadFloat(params, "EndX");
    m_iStartFrame = ReadInt(params, "IniFrame");
    m_iEndFrame = ReadInt(params, "EndFrame");
    // "InitY", "InitZ", "EndY" and "EndZ" have no effect.
    if (!m_sAnimationPath.IsEmpty())
        SetAnimation(CEngine::GetInstance()->CreateCameraAnimation(m_sAnimationPath.CStr()), true);
}

void CAnimatedByAxisCameraCtrl::Finish() {
    m_iState = E_FINISHED;
    ReleaseAnimation();
    CallCallback(m_sEndCallback);
}

void CAnimatedByAxisCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    CCameraCtrl::Activate(pCamera);
    if (m_pAnimation == nullptr) {
        Finish();
        return;
    }
    m_iState = E_BEFORE_START;
    m_fUpdatePeriod = 0.0f;
    m_iInterpMode = E_INTERP_IMMEDIATE;
    m_fInterp = 0.0f;
    CallCallback(m_sStartCallback);
}

void CAnimatedByAxisCameraCtrl::Deactivate() {
    if (m_iState == E_FINISHED) ReleaseAnimation();
    CCameraCtrl::Deactivate();
}

void CAnimatedByAxisCameraCtrl::Tick(float fDt) {
    if (m_iState == E_BEFORE_START && m_fTime > static_cast<float>(m_iStartFrame) / kFramesPerSecond) {
        CallCallback(m_sByAxisCallback);
        m_iState = E_FOLLOWING;
    }
    CCameraComponent* pComponent = GetComponent();
    const bool bTarget = pComponent != nullptr && pComponent->GetTargetEntity() != nullptr;
    if (m_iState == E_BEFORE_START || (m_iState == E_FOLLOWING && !bTarget)) m_fTime += fDt;
    const float fLength = GetLength();
    if (m_fTime > fLength) m_fTime = fLength;
    CCameraCtrl::Tick(fDt);
}

float CAnimatedByAxisCameraCtrl::TimeForX(float fX) const {
    const float fSpan = std::fabs(m_fEndX - m_fStartX);
    const float fStart = static_cast<float>(m_iStartFrame) / kFramesPerSecond;
    // The two ends at one x: the start frame.
    if (!(fSpan > 0.0f)) return fStart;
    // Measured from the start x toward the end x, so a target before the start holds the
    // start frame (a plain distance would run the animation on again).
    float fDistance = m_fEndX >= m_fStartX ? fX - m_fStartX : m_fStartX - fX;
    if (fDistance < 0.0f) fDistance = 0.0f;
    if (fDistance > fSpan) fDistance = fSpan;
    return fStart + (fDistance / fSpan) * static_cast<float>(m_iEndFrame - m_iStartFrame) / kFramesPerSecond;
}

void CAnimatedByAxisCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    CCameraComponent* pComponent = GetComponent();
    CEntity* pTarget = pComponent != nullptr ? pComponent->GetTargetEntity() : nullptr;
    if (pTarget != nullptr) m_fTime = TimeForX(pTarget->GetPosition().x);
    // Nothing to sample before the set-up made an animation.
    if (m_pAnimation == nullptr) return;
    CVector3D vPosition;
    CVector3D vLookAt;
    float fFov = 0.0f;
    float fRoll = 0.0f;
    const float fLength = GetLength();
    m_pAnimation->SampleTrack(0, fLength > 0.0f ? m_fTime / fLength : 0.0f, vPosition, vLookAt, fRoll, fFov);
    CAnimatedCameraCtrl::SetDesiredFromSample(*this, m_pCamera, vPosition, vLookAt, fFov, fRoll);
}
