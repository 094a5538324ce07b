// CInterpolationComponent: modes, timers, the blend factor and the per-frame
// visual position and rotation.
#include "game/components/movement/motion/InterpolationComponent.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Easing.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/TrackRange.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

struct SSiblingKey {
    const char* m_pKey;
    const char* m_pClass;
};
// The rows must stay in the order of ESibling: BindSiblings fills m_Siblings by row index and
// GetSibling reads it by enum value. A swapped row would also break the unchecked animation cast
// in Update.
constexpr SSiblingKey kSiblingKeys[CInterpolationComponent::E_SIBLING_COUNT] = {
    {"ANIMATION", "CAnimationComponent"},
    {"MOVEMENT", "CMovementComponent"},
    {"PUSH", "CPushComponent"},
};

CMovementComponent* AsMovement(CComponent* p) {
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

// Does not clamp t, so a value above 1 runs past vTo; callers limit it where that matters.
CVector3D Lerp(const CVector3D& vFrom, const CVector3D& vTo, float t) { return vFrom + (vTo - vFrom) * t; }

float Dot(const CVector3D& a, const CVector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

DEFINE_TYPE(CInterpolationComponent) {}

CInterpolationComponent::CInterpolationComponent() = default;

CInterpolationComponent::~CInterpolationComponent() = default;

bool CInterpolationComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (int32_t i = 0; i < E_SIBLING_COUNT; ++i) {
        if (m_Siblings[i].Get() != nullptr) continue;
        CComponent* pSibling =
            m_pOwner->GetComponentOfClass(CRntString(kSiblingKeys[i].m_pKey), kSiblingKeys[i].m_pClass);
        // A sibling the entity lacks leaves an empty reference, so it is looked up again at the
        // next call and its users have to check for null.
        m_Siblings[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CInterpolationComponent::Reset() {
    CComponent::Reset();
    m_fPositionTimer = 0.0f;
    m_fRotationTimer = 0.0f;
    m_fDepthLockTime = 0.0f;
    m_fLockedDepth = 0.0f;
    m_iPositionType = m_iPreviousPositionType = E_TYPE_BLEND;
    m_iRotationType = m_iPreviousRotationType = E_TYPE_BLEND;
    m_fPositionSpeed = 1.0f;
    m_fRotationSpeed = 1.0f;
    // -1 means that no timed turn has been captured, so the next timed event records its start
    // angles afresh.
    m_iTurnStartFrame = -1;
    m_bFollow = true;
    m_fFollowRate = 1.0f;
}

CComponent* CInterpolationComponent::GetSibling(ESibling eWhich) const {
    return static_cast<CComponent*>(m_Siblings[eWhich].Get());
}

// An enabled grab or push that is not a movement component does not end the search; the next
// candidate is tried. The grab comes from the owner's component cache, the other two from the weak
// sibling references.
CMovementComponent* CInterpolationComponent::GetDriver() const {
    if (m_pOwner != nullptr) {
        CComponent* pGrab = m_pOwner->GetCachedComponent(E_CACHED_GRAB);
        if (pGrab != nullptr && pGrab->IsEnabled()) {
            if (CMovementComponent* p = AsMovement(pGrab)) return p;
        }
    }
    CComponent* pPush = GetSibling(E_SIBLING_PUSH);
    if (pPush != nullptr && pPush->IsEnabled()) {
        if (CMovementComponent* p = AsMovement(pPush)) return p;
    }
    return AsMovement(GetSibling(E_SIBLING_MOVEMENT));
}

// Only a change of type stores the previous type and starts the timer; repeating the current type
// changes the speed alone and does not extend a running timer. From blend, a call with snap and
// 0.5 s returns to blend after half a second. A second change during that time remembers snap, so
// that is the type it returns to.
void CInterpolationComponent::SetPositionMode(int32_t iType, float fSeconds, float fSpeed) {
    if (iType != m_iPositionType) {
        m_iPreviousPositionType = m_iPositionType;
        m_fPositionTimer = fSeconds;
        m_iPositionType = iType;
    }
    m_fPositionSpeed = fSpeed;
}

// Follows the same rules as SetPositionMode, with its own timer, so position and rotation can
// change and return independently.
void CInterpolationComponent::SetRotationMode(int32_t iType, float fSeconds, float fSpeed) {
    if (iType != m_iRotationType) {
        m_iPreviousRotationType = m_iRotationType;
        m_fRotationTimer = fSeconds;
        m_iRotationType = iType;
    }
    m_fRotationSpeed = fSpeed;
}

int32_t CInterpolationComponent::TypeFromName(const char* szName) {
    // The index in this array is the returned type, so the order must match the values of EType.
    static const char* const kNames[] = {"ACCUMULATIVE", "LINEAR", "INSTANT", "EASY_IN_EASY_OUT"};
    // A missing name reads as an unknown one.
    if (szName == nullptr) return kUnknownType;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])); ++i) {
        if (strcasecmp(szName, kNames[i]) == 0) return i;
    }
    return kUnknownType;
}

float CInterpolationComponent::GetBlendFactor() {
    // Without a movement component to follow, the target is taken whole.
    CMovementComponent* pMovement = AsMovement(GetSibling(E_SIBLING_MOVEMENT));
    if (pMovement == nullptr) return 1.0f;  // the class may not give the entity this component
    const float fLast = pMovement->GetLastUpdateTime();
    // Scales the factor down while the last update time is below 1/30 s; from there on it is 1.
    const float r = std::min(1.0f, fLast * 30.0f);
    float fPeriod = pMovement->GetUpdatePeriod();
    // Keeps the division below from a zero or negative period; the negated test catches NaN as
    // well.
    if (!(fPeriod > 0.0f)) fPeriod = CMovementComponent::kDefaultTimeStep;
    // With the last update at 10.00 s, the time now 10.02 s and a period of 0.04 s, r is 1 and the
    // factor is 0.5, halfway between the two logical values.
    float f = (base::global::GetGameTime() - fLast) / fPeriod * r;
    // An entity without a class is affected by the world clock.
    const CCharClass* pClass = m_pOwner->GetCharClass<CCharClass>();
    if (pClass == nullptr || pClass->GetBoolProperty("Affected by Ilvaro Clock", true)) {
        f *= CGameManager::GetWorldTimeScale();
    }
    // When the next movement update is late the factor stops at 1, so the visual waits at the
    // target instead of running past it.
    return std::min(f, 1.0f);
}

// A rate of 1 or more takes the target whole, so a long frame cannot overshoot: speed 30 with a
// step of 0.05 s gives 1.5 and lands on the target.
void CInterpolationComponent::RotateToward(const CVector3D& vFrom, const CVector3D& vTarget, float fRate) {
    m_vVisualRotation = fRate >= 1.0f ? vTarget : Lerp(vFrom, vTarget, fRate);
}

void CInterpolationComponent::Update(float fStep) {
    // Saved before the base update runs, so the test further down sees the state from before this
    // frame.
    const bool bWasUpdated = m_bUpdated;
    CComponent::Update(fStep);

    // Timers.
    // A running timer ends in the update that uses up its time; a type set without a
    // timer stays.
    if (m_fPositionTimer > 0.0f) {
        m_fPositionTimer -= fStep;
        if (m_fPositionTimer <= 0.0f) {
            m_fPositionTimer = 0.0f;
            // The type goes back before the position is worked out, so the restored mode already
            // applies in this frame.
            m_iPositionType = m_iPreviousPositionType;
        }
    }
    if (m_fRotationTimer > 0.0f) {
        m_fRotationTimer -= fStep;
        if (m_fRotationTimer <= 0.0f) {
            m_fRotationTimer = 0.0f;
            m_iRotationType = m_iPreviousRotationType;
        }
    }
    m_fDepthLockTime = std::max(0.0f, m_fDepthLockTime - fStep);

    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& entity = *m_pOwner;
    // Chosen anew in each update, so enabling or disabling a grab or push changes the driver from
    // the next update on.
    CMovementComponent* pDriver = GetDriver();
    // The cast is unchecked and relies on BindSiblings having asked for the animation class under
    // this slot.
    CAnimationComponent* pAnim = static_cast<CAnimationComponent*>(GetSibling(E_SIBLING_ANIMATION));
    const int32_t iFrame = pAnim != nullptr ? pAnim->GetCurrentFrame() : 0;

    // Position.
    CVector3D vTarget = entity.GetPosition();
    // Without a driver source and target are the same, so there is nothing to blend.
    CVector3D vSource = pDriver != nullptr ? pDriver->GetPreviousPosition() : vTarget;
    if (m_fDepthLockTime > 0.0f) vTarget.z = vSource.z = m_fLockedDepth;
    // On the first update the driver's previous position may not belong to this placement, so the
    // blend starts at the target.
    if (!bWasUpdated) vSource = vTarget;
    const float b = GetBlendFactor();

    static const CRntString sPositionTrack("Interpolate Position");
    static const CRntString sRotationTrack("Interpolate Rotation");
    static const CRntString sActionRotationTrack("Interpolate Rotation in Action");
    static const CRntString sType("Type");
    static const CRntString sSpeed("Interpolation Speed");
    static const CRntString sDirection("Direction");

    CTrackRange* pPositionEvent = pAnim != nullptr ? pAnim->FindEventAt(iFrame, sPositionTrack) : nullptr;
    int32_t iPositionType = m_iPositionType;
    float fPositionRate = m_fPositionSpeed * fStep;
    // An event with values overrides type and rate for this frame only; the stored mode and speed
    // stay as they are and apply again once the event is over. Its speed starts from 1, not from
    // m_fPositionSpeed.
    if (pPositionEvent != nullptr && pPositionEvent->m_pValues != nullptr) {
        pPositionEvent->m_pValues->GetInt(sType, iPositionType, false);
        float fSpeed = 1.0f;
        pPositionEvent->m_pValues->GetFloat(sSpeed, fSpeed, false);
        fPositionRate = fSpeed * fStep;
    }
    switch (iPositionType) {
        case E_TYPE_BLEND: {
            const float fPeriod = pDriver != nullptr ? pDriver->GetUpdatePeriod() : 0.0f;
            // From x = 0 to x = 10 with b at 0.25 the visual is at 2.5. With no driver or a period
            // of 0 the entity's position is taken directly.
            m_vVisualPosition = fPeriod != 0.0f ? vTarget * b + vSource * (1.0f - b) : entity.GetPosition();
            break;
        }
        case E_TYPE_SNAP: m_vVisualPosition = vTarget; break;
        case E_TYPE_EASE:
            // Starts from the current visual position, not from the driver's previous one. Speed 6
            // with a step of 1/60 s gives 0.1, so the frame covers a tenth of the distance that is
            // left.
            m_vVisualPosition =
                fPositionRate >= 1.0f ? vTarget : vTarget * fPositionRate + m_vVisualPosition * (1.0f - fPositionRate);
            break;
        // Any other type, the timed one included, leaves the visual position where it is.
        default: break;
    }

    // Rotation target: the driver's previous direction turned the short way to the entity's.
    const CVector3D vPrevious = pDriver != nullptr ? pDriver->m_vPreviousDirection : entity.GetDirection();
    CVector3D vAngles = base::math::WrapAngles(vPrevious + base::math::WrapAngles(entity.GetDirection() - vPrevious));

    CTrackRange* pRotationEvent = pAnim != nullptr ? pAnim->FindEventAt(iFrame, sRotationTrack) : nullptr;
    // Looked up only when there is no rotation event, so "Interpolate Rotation" wins when both
    // tracks cover the frame.
    CTrackRange* pActionEvent =
        pRotationEvent == nullptr && pAnim != nullptr ? pAnim->FindEventAt(iFrame, sActionRotationTrack) : nullptr;
    CProps* pEventValues = pRotationEvent != nullptr ? pRotationEvent->m_pValues
                                                     : (pActionEvent != nullptr ? pActionEvent->m_pValues : nullptr);

    // The way round for the yaw, chosen by the event's "Direction".
    const auto chooseWayRound = [&]() {
        if (Dot(vAngles, m_vVisualRotation) >= 0.0f) return;
        int32_t iDirection = 0;
        if (pEventValues != nullptr) pEventValues->GetInt(sDirection, iDirection, false);
        const float fTargetYaw = base::math::WrapAngle(vAngles.y);
        // Direction 0 makes the yaw grow: with the visual at 3.0 and the target at -3.0, the
        // target becomes about 3.28 and the turn covers 0.28 upward instead of 6 downward.
        if (iDirection == 0 && fTargetYaw < m_vVisualRotation.y) vAngles.y += kTwoPi;
        // Direction 1 makes the yaw fall: with the visual at -3.0 and the target at 3.0, the
        // target becomes about -3.28. Any other direction leaves the yaw alone.
        if (iDirection == 1 && fTargetYaw > m_vVisualRotation.y) vAngles.y -= kTwoPi;
    };

    if (pRotationEvent != nullptr) {
        int32_t iType = E_TYPE_BLEND;
        if (pEventValues != nullptr) pEventValues->GetInt(sType, iType, false);
        switch (iType) {
            case E_TYPE_BLEND: m_vVisualRotation = Lerp(vPrevious, vAngles, b); break;
            case E_TYPE_SNAP: m_vVisualRotation = vAngles; break;
            case E_TYPE_TIMED: {
                // A start frame that differs from the stored one marks a new turn. The start
                // angles are captured once and then kept, since m_vVisualRotation moves each frame
                // and the curve needs a fixed beginning.
                if (pRotationEvent->m_iStart != m_iTurnStartFrame) {
                    m_iTurnStartFrame = pRotationEvent->m_iStart;
                    m_vTurnStartAngles = m_vVisualRotation;
                }
                chooseWayRound();
                const int32_t iSpan = pRotationEvent->m_iEnd - m_iTurnStartFrame;
                // For an event from frame 10 to 20, frame 15 gives 0.5. An empty span counts as
                // finished, which also avoids dividing by zero.
                const float t =
                    iSpan > 0 ? std::clamp(float(iFrame - m_iTurnStartFrame) / float(iSpan), 0.0f, 1.0f) : 1.0f;
                m_vVisualRotation = Lerp(m_vTurnStartAngles, vAngles, base::math::EaseInOutQuad(t));
                break;
            }
            case E_TYPE_EASE: {
                float fSpeed = 0.0f;
                if (pEventValues != nullptr) pEventValues->GetFloat(sSpeed, fSpeed, false);
                // An event speed of 0 or less falls back to the component's rotation speed, unlike
                // the position event, which falls back to 1.
                const float fRate = fSpeed > 0.0f ? fSpeed * fStep : m_fRotationSpeed * fStep;
                chooseWayRound();
                RotateToward(m_vVisualRotation, vAngles, fRate);
                break;
            }
            default: break;
        }
    } else if (pActionEvent != nullptr) {
        chooseWayRound();
        // At 25 per second a step of 0.02 s covers half of what is left; from 0.04 s on the target
        // is reached at once.
        RotateToward(m_vVisualRotation, vAngles, std::min(1.0f, kActionRotationRate * fStep));
    } else {
        // Forgets the last turn once neither track is active, so the same event played again
        // captures new start angles.
        m_iTurnStartFrame = -1;
        switch (m_iRotationType) {
            case E_TYPE_BLEND: m_vVisualRotation = Lerp(vPrevious, vAngles, b); break;
            case E_TYPE_SNAP: m_vVisualRotation = vAngles; break;
            case E_TYPE_EASE: RotateToward(m_vVisualRotation, vAngles, m_fRotationSpeed * fStep); break;
            // A timed type set through SetRotationMode ends here and holds the rotation, as there
            // are no event frames to time it by.
            default: break;
        }
    }
    // The way-round step can push the yaw beyond one turn's range, so the result is wrapped before
    // others read it or the next frame starts from it.
    m_vVisualRotation = base::math::WrapAngles(m_vVisualRotation);
}

void CInterpolationComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    if (iCallbackId != kEventPositionMode && iCallbackId != kEventRotationMode) return;
    int32_t iType = E_TYPE_BLEND;
    // With a time of 0 no timer runs, so the new mode stays until something changes it again.
    float fSeconds = 0.0f;
    float fSpeed = 1.0f;
    params.GetInt(CRntString("Type"), iType, false);
    params.GetFloat(CRntString("Time"), fSeconds, false);
    params.GetFloat(CRntString("Interpolation Speed"), fSpeed, false);
    if (iCallbackId == kEventPositionMode) {
        SetPositionMode(iType, fSeconds, fSpeed);
    } else {
        SetRotationMode(iType, fSeconds, fSpeed);
    }
}

int32_t CInterpolationComponent::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    CVector3D* pValue = nullptr;
    if (pName != nullptr && strcasecmp(pName, "Pos") == 0) pValue = &m_vVisualPosition;
    if (pName != nullptr && strcasecmp(pName, "Ang") == 0) pValue = &m_vVisualRotation;
    // Any other name is a message the base answers.
    if (pValue == nullptr) return CComponent::OnMessage(message);

    CRntFile& params = message.m_Parameters;
    if (message.m_uDirection == E_MESSAGE_QUERY) {
        params.Seek(0, 0);
        // Hands out the address of the member itself, not a copy: the receiver sees later updates
        // through it and must not keep it beyond the component's life.
        const uint32_t uWritten = params.WriteFormat("o", static_cast<const void*>(pValue));
        return uWritten == CRntFile::kObjectRefSize ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
    }
    params.Seek(0, 0);
    const void* pSource = nullptr;
    // The cursor test keeps an empty parameter file from being read; the count of 0 then fails the
    // message below.
    const uint32_t uRead = params.GetCursor() < params.GetSize() ? params.ReadFormat("o", &pSource) : 0;
    // A message without its vector fails.
    if (uRead != CRntFile::kObjectRefSize || pSource == nullptr) return E_MESSAGE_FAILED;
    // Copies three consecutive floats, so the sender's pointer must still be valid here and
    // CVector3D must keep x, y and z first and in a row. Nothing is kept of the pointer
    // afterwards.
    std::memcpy(pValue, pSource, sizeof(float) * 3);
    return E_MESSAGE_HANDLED;
}
