// The elevator's crank: the use, the stick's turning into crank input, the
// motion in use, the animation and crank-sound feedback, the HUD prompts and
// the stick tutorial; and the two chains.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/QTEDisplay.h"
#include "game/flow/qte/QTEManager.h"
#include "gui/core/DisplayObject.h"
#include "gui/core/DisplayTransform.h"
#include "gui/core/FadeFX.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector2D;
using base::math::CVector3D;
using engine::items::effect::CCurveModelsEffect;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr const char* kTurningStick = "HUD.TurningStick";
constexpr const char* kUsingTooltip = "HUD.UsingTooltipMsg";
// Built on first use and shared by IsTutorialDone, which reads the section, and UpdateHUD, which
// writes it, so both name the same one.
const CRntString& GameSection() {
    static const CRntString s_sGame("GAME");
    return s_sGame;
}

// The limits are tested in turn, so a NaN fails both tests and comes back unchanged; fMin must not
// exceed fMax.
float Clamp(float f, float fMin, float fMax) { return f < fMin ? fMin : (f > fMax ? fMax : f); }

// The first pad is the keyboard.
bool IsKeyboard() {
    // Asked anew on each call, so a change of device takes effect in the middle of a use. Without
    // a pad the answer is false and callers take the stick's path.
    const input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    const input::IPad* pPad = pInput != nullptr ? pInput->GetPad() : nullptr;
    if (pPad == nullptr) return false;  // no pad yet
    const char* szName = pPad->GetDeviceName(0);
    return szName != nullptr && std::strcmp(szName, "Keyboard") == 0;
}

// The path is looked up on each call and no pointer is kept between frames. The result may be
// null, which Fade accepts and the other callers test for.
GUI::CDisplayObject* FindDisplay(const char* szPath) { return FindQTEDisplay(szPath, E_QTE_DISPLAY_ANY); }

// Fades the alpha toward the target over the tutorial's fade time, the colour kept.
void Fade(GUI::CDisplayObject* pDisplay, float fAlpha) {
    if (pDisplay == nullptr) return;  // no such display in the HUD
    pDisplay->SetFadeColor(engine::spatial::CColor(-1.0f, -1.0f, -1.0f, fAlpha));
    pDisplay->GetFadeFX()->Start(CElevatorMovement::kTutorialFadeSpeed);
}

// The second speed factor, the reset-on-start flag and the backwards flag of an animation.
void SetPlayback(CAnimationComponent* pAnimation, float fFactor, bool bBackwards) {
    // Null is accepted so that callers can pass the result of AnimationFrom straight in.
    if (pAnimation == nullptr) return;  // an entity without animation
    pAnimation->m_fSpeedFactor = fFactor;
    pAnimation->m_bResetSpeedFactorAtStart = false;
    pAnimation->m_bBackwards = bBackwards;
}

// Whether the blackboard's "GAME" section holds a true bool under the key.
// The component as an animation, or null.
CAnimationComponent* AnimationFrom(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, CAnimationComponent::GetStaticType())
               ? static_cast<CAnimationComponent*>(pComponent)
               : nullptr;
}

// A missing game, section or key counts as not done. UpdateHUD stores the flag once the tutorial
// has run out.
bool IsTutorialDone(const CRntString& sKey) {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return false;  // no game: no blackboard
    CBlackboard::CSection* pSection = pManager->GetGameBlackboard().GetSection(GameSection());
    bool bDone = false;
    return pSection != nullptr && pSection->GetBool(sKey, bDone) && bDone;
}

}  // namespace

// ---- Use

float CElevatorMovement::GetSpeedRatio() const {
    // The sign is dropped; UpdateUseFeedback takes the direction from m_fInput itself. An input of
    // 0.2 or less gives 0, 0.6 gives 0.5 and 1 gives 1. The ratio drives the animation speed, the
    // crank sound and the tutorial's countdown, while the target speed in UpdateUse uses the raw
    // input.
    return Clamp((std::fabs(m_fInput) - kInputDeadZone) / (1.0f - kInputDeadZone), 0.0f, 1.0f);
}

const char* CElevatorMovement::GetUseModeName() const {
    return m_iUseMode == E_USE_AUTOMATIC ? "Automatic" : "TurningStick";
}

// Only the mode changes. A switch to "Automatic" during a use picks no target position here;
// StartUse does that when a use begins.
void CElevatorMovement::SetUseModeByName(const char* szName) {
    if (szName == nullptr) return;  // no name, no mode
    if (strcasecmp(szName, "TurningStick") == 0) m_iUseMode = E_USE_TURNING_STICK;
    if (strcasecmp(szName, "Automatic") == 0) m_iUseMode = E_USE_AUTOMATIC;
}

void CElevatorMovement::StartUse(const CRntString& sUser) {
    // The earlier use is closed first, while m_User and m_UserAnimation still point at the old
    // user; otherwise that user's animation would keep the crank's speed and direction.
    if (m_iState == E_STATE_IN_USE) StopUse();
    CEntity* pUser = IEntityRegistry::Get().FindEntity(sUser);
    // An unknown name leaves the user and animation references empty, yet the lift still enters
    // the use state; later steps test both references before using them.
    m_User.Assign(pUser != nullptr ? pUser->GetWeakRefTarget() : nullptr);
    CAnimationComponent* pAnimation = CAnimationComponent::Of(pUser);
    m_UserAnimation.Assign(pAnimation != nullptr ? pAnimation->GetWeakRefTarget() : nullptr);
    if (auto* pMovement = CMovementComponent::From(pUser != nullptr ? pUser->GetComponentByName("MOVEMENT") : nullptr))
        pMovement->SetPlatform(this);
    m_iState = E_STATE_IN_USE;
    // No turning may carry over from an earlier use. With the window timer at 0, the first
    // ProcessStickInput closes a window at once, so the crank answers without waiting a full 0.2
    // seconds.
    m_fInput = 0.0f;
    m_fInputWindowTimer = 0.0f;
    m_fInputWindowSum = 0.0f;
    m_fAngularRate = 0.0f;
    m_fTargetSpeed = 0.0f;
    m_fMaxSpeed = m_fUseMaxSpeed;
    m_fAcceleration = 0.0f;
    m_fTutorialClock = 0.0f;
    // Automatic use heads for the farther end. On a rail of 1000, a lift at 600 goes to "Init",
    // and one at 500 or below goes to "End".
    if (m_iUseMode == E_USE_AUTOMATIC)
        m_iTargetPosition = GetRailPosition() > m_fLength * 0.5f ? E_POSITION_INIT : E_POSITION_END;
}

void CElevatorMovement::EndUse() {
    // UpdateUse marks the smart object busy while the lift is between its ends. That mark has to
    // be cleared here, since no further UpdateUse will do it once the use is over.
    if (CSmartObjectComponent* pSmartObject = CSmartObjectComponent::From(GetSmartObject())) {
        if (m_bPositionAwareSmartObject) pSmartObject->SetMoverBusy(false);
    }
    if (m_iState == E_STATE_IN_USE) StopUse();
    // The fall begins whether or not a use was running; StopUse only clears the use and sets no
    // state of its own.
    EnterState(E_STATE_FALLING, m_fFallAccel, m_fFallMaxSpeed);
}

void CElevatorMovement::ResetAnimation(CComponent* pAnimation) { SetPlayback(AnimationFrom(pAnimation), 1.0f, false); }

// Leaves m_iState alone, so the caller must set the next state: StartUse enters a new use, EndUse
// starts the fall.
void CElevatorMovement::StopUse() {
    // The animation is reset before the references are dropped, as there is no other way back to
    // it. If the user entity is gone, its animation is left alone.
    if (m_User.Get() != nullptr) ResetAnimation(static_cast<CComponent*>(m_UserAnimation.Get()));
    m_User.Reset();
    m_UserAnimation.Reset();
    ResetAnimation(GetSibling(E_SIBLING_ANIMATION));
    // With both stick samples at zero, the first sample of the next use has no previous direction
    // to compare with, so no false turn is measured.
    m_vPreviousStick = CVector2D();
    m_vStick = CVector2D();
    m_fInput = 0.0f;
    m_fInputWindowTimer = 0.0f;
    m_fInputWindowSum = 0.0f;
    m_fAngularRate = 0.0f;
    StopUseSound();
    HideHUD();
}

// One step of the use, in a fixed order: target speed, acceleration, move, feedback, HUD, then the
// arrival test. The last three look at the position after the move.
void CElevatorMovement::UpdateUse(float fStep) {
    CSmartObjectComponent* pSmartObject = CSmartObjectComponent::From(GetSmartObject());
    if (m_iUseMode == E_USE_TURNING_STICK) {
        // Positive speed runs toward "End", negative toward "Init". With a maximum of 800, an
        // input of -0.5 asks for -400. A forbidden direction is then cut to 0, so the lift brakes
        // instead of reversing.
        m_fTargetSpeed = m_fUseMaxSpeed * m_fInput;
        if (!m_bUseBackwardsAllowed) m_fTargetSpeed = std::fmax(m_fTargetSpeed, 0.0f);
        if (!m_bUseForwardAllowed) m_fTargetSpeed = std::fmin(m_fTargetSpeed, 0.0f);
        if (m_bPositionAwareSmartObject && pSmartObject != nullptr) {
            const bool bBetween =
                !IsAtPosition(E_POSITION_INIT, kPositionTolerance) && !IsAtPosition(E_POSITION_END, kPositionTolerance);
            pSmartObject->SetMoverBusy(bBetween);
        }
    } else {
        m_fTargetSpeed = m_iTargetPosition == E_POSITION_INIT ? -m_fUseMaxSpeed : m_fUseMaxSpeed;
    }
    // The acceleration that would close the speed gap within this one step, limited to m_fUseAccel
    // either way. At a step of 0.02, a gap of 800 asks for 40000 and gets 1000, while a gap of 10
    // asks for 500 and gets it, so the target is met without overshoot.
    m_fAcceleration = Clamp((m_fTargetSpeed - GetSpeed()) / fStep, -m_fUseAccel, m_fUseAccel);
    Integrate(fStep);
    UpdateUseFeedback();
    UpdateHUD(fStep);
    // Only automatic use ends itself on arrival; with the stick, the lift may rest at an end while
    // the user stays at the crank.
    if (m_iUseMode != E_USE_AUTOMATIC || !IsAtPosition(m_iTargetPosition, kPositionTolerance)) return;
    CEntity* pUser = m_User.Get();
    CSmartObjectUserComponent* pUserComponent = CSmartObjectUserComponent::Of(pUser);
    if (pUserComponent == nullptr) return;  // arrived with nobody at the crank
    if (CQTEManager* pQTEs = CQTEManager::GetInstancePtr()) {
        // A running QTE is finished before the user's stage moves on to success.
        if (pQTEs->IsQTERunning()) pQTEs->FinishCurrentQTE();
    }
    pUserComponent->SetUseStage(E_USE_STAGE_SUCCESS);
}

void CElevatorMovement::UpdateUseFeedback() {
    const float fRatio = GetSpeedRatio();
    const bool bBackwards = m_fInput < 0.0f;
    auto* pUserAnimation = AnimationFrom(static_cast<CComponent*>(m_UserAnimation.Get()));
    if (CAnimationComponent* pLift = AnimationFrom(GetSibling(E_SIBLING_ANIMATION))) {
        // Only the crank loop follows the input. Other actions play forward at normal speed, which
        // also undoes a factor left from the loop.
        if (pLift->GetCurrentActionName() == CRntString("useloop")) {
            SetPlayback(pLift, fRatio, bBackwards);
            if (pUserAnimation != nullptr) {
                // The lift's loop takes its time from the user's animation, so the crank and the
                // hands turning it cannot drift apart.
                pLift->JumpToTime(pUserAnimation->GetTime());
            } else {
                pLift->ResetFiredEvents();
            }
        } else {
            SetPlayback(pLift, 1.0f, false);
        }
    }
    const CSmartObjectComponent* pSmartObject = CSmartObjectComponent::From(GetSmartObject());
    // Past this point come the user's animation and the crank sound, which need an occupied smart
    // object. The lift's own animation above is updated either way.
    if (pSmartObject == nullptr || !pSmartObject->IsInUse()) return;
    if (m_User.Get() != nullptr && pUserAnimation != nullptr) {
        if (pUserAnimation->GetCurrentActionName() == CRntString("puzzleliftuseloop")) {
            SetPlayback(pUserAnimation, fRatio, bBackwards);
        } else {
            SetPlayback(pUserAnimation, 1.0f, false);
        }
    }
    // A ratio of 0.01 corresponds to an input of 0.208, so the sound stops just above the dead
    // zone.
    if (fRatio <= kUseSoundRatio) {
        StopUseSound();
        return;
    }
    CEntity* pChild = m_UseSound.Get();
    // The sound entity is made once and then reused through the weak reference; if it has gone,
    // the next frame with enough input makes another. An empty name means no crank sound.
    if (pChild == nullptr && !m_sUseSound.IsEmpty()) {
        pChild = m_pOwner->CreatePositionalSound(m_sUseSound, m_fMaxUseSoundGain, 1.0f, kSoundNear, kSoundFar,
                                                 CRntString(""), false, m_fUseFadeInTime, m_fUseFadeOutTime);
        m_UseSound.Assign(pChild != nullptr ? pChild->GetWeakRefTarget() : nullptr);
    }
    // Pitch follows the crank each frame: with limits 0.8 and 1.2, a ratio of 0.5 gives 1.0.
    if (CPositionalSoundComponent* pSound = CPositionalSoundComponent::GetOf(pChild))
        pSound->SetPitch(m_fMinUseSoundPitch + (m_fMaxUseSoundPitch - m_fMinUseSoundPitch) * fRatio);
}

// ---- Stick

void CElevatorMovement::ProcessStickInput(const CVector2D& vStick, float fStep) {
    // The samples are shifted before the mode test, so they stay current in automatic use as well.
    m_vPreviousStick = m_vStick;
    m_vStick = vStick;
    if (m_iUseMode != E_USE_TURNING_STICK) return;
    // This frame's turning rate in radians per second. It stays 0 when either stick sample has a
    // length of 0.1 or less, where a direction means little, and such frames still count toward
    // the window.
    float w = 0.0f;
    if (IsKeyboard()) {
        // The keys push along the rail: each press counts half a turn.
        if (fStep > 0.0f) w = (vStick.x * m_vAxis.x + vStick.y * m_vAxis.y) * kPi / fStep;
    } else if (fStep > kEpsilon &&
               m_vPreviousStick.x * m_vPreviousStick.x + m_vPreviousStick.y * m_vPreviousStick.y > 0.01f &&
               vStick.x * vStick.x + vStick.y * vStick.y > 0.01f) {
        // Both lengths are above 0.1 here, so the division below cannot be by zero.
        const float fPrevious =
            std::sqrt(m_vPreviousStick.x * m_vPreviousStick.x + m_vPreviousStick.y * m_vPreviousStick.y);
        const float fNow = std::sqrt(vStick.x * vStick.x + vStick.y * vStick.y);
        const float fCos = (m_vPreviousStick.x * vStick.x + m_vPreviousStick.y * vStick.y) / (fPrevious * fNow);
        // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN; the
        // clamp prevents it. acos gives only the size of the angle, and the test below adds the
        // sign: from (0, 1) to (1, 0) is +pi/2, the reverse is -pi/2.
        float a = std::acos(Clamp(fCos, -1.0f, 1.0f));
        // The previous direction a quarter turn on: the turn goes the other way.
        if (-m_vPreviousStick.y * vStick.x + m_vPreviousStick.x * vStick.y > 0.0f) a = -a;
        w = a / fStep;
    }
    // Rates are summed, not angles, so the sum grows with the number of frames in the window;
    // ComputeInput makes up for that.
    m_fInputWindowSum += w;
    m_fInputWindowTimer -= fStep;
    if (m_fInputWindowTimer <= 0.0f) {
        // The timer is now zero or negative, and its size is the overshoot, so the divisor is the
        // time the window really lasted. Ten frames of 0.02 at 3.3 radians per second sum to 33
        // and give 33 / 0.2 = 165.
        m_fAngularRate = m_fInputWindowSum / (std::fabs(m_fInputWindowTimer) + kInputWindow);
        m_fInputWindowSum = 0.0f;
        m_fInputWindowTimer = kInputWindow;
    }
    // Runs each frame although the rate changes only when a window closes, so the input keeps
    // moving smoothly on the last measured rate.
    m_fInput = ComputeInput(fStep, m_fInput, m_fAngularRate);
}

float CElevatorMovement::ComputeInput(float fStep, float fInput, float fRate) const {
    // A step of 0 gives no turn to measure: the input stays.
    if (fStep <= kEpsilon) return fInput;
    // Multiplying by the step turns the summed rate back into an average one: 165 at a step of
    // 0.02 is 3.3 radians per second. The two thresholds are turns per frame, divided by the step
    // to get the same unit.
    const float d = fStep * fRate;
    const float A = kSlowTurn / fStep;
    const float B = kFullTurn / fStep;
    // At a step of 0.02, A is about 3.14 and B about 3.46, so d = 3.3 gives a goal of about 0.5.
    // Slower turning gives 0 and faster turning stops at 1.1; the negative side mirrors this.
    float g = d > 0.0f ? Clamp((d - A) / (B - A), 0.0f, kMaxGoal) : Clamp((d + A) / (B - A), -kMaxGoal, 0.0f);
    // Turning against an end of the rail or in a forbidden direction counts as no turning, so the
    // input runs down instead of building up against the stop.
    if (g > 0.0f && (!m_bUseForwardAllowed || IsAtPosition(E_POSITION_END, kPositionTolerance))) g = 0.0f;
    if (g < 0.0f && (!m_bUseBackwardsAllowed || IsAtPosition(E_POSITION_INIT, kPositionTolerance))) g = 0.0f;
    // Without a goal the input falls in a straight line and stops exactly at 0: from 1 with
    // m_fTimeToStop at 2, it takes two seconds. When that time is 0 or less, the proportional
    // approach below handles the zero goal too.
    if (m_fTimeToStop > 0.0f && g == 0.0f) {
        if (fInput > 0.0f) return std::fmax(0.0f, fInput - fStep / m_fTimeToStop);
        if (fInput < 0.0f) return std::fmin(0.0f, fInput + fStep / m_fTimeToStop);
        return 0.0f;
    }
    // The share of the remaining gap closed in this step: 0.02 * 0.8 = 0.016, so an input of 0
    // with goal 1.1 becomes 0.0176. The limit of 1 keeps a long step from passing the goal.
    const float m = Clamp(fStep * m_fInputAngularVelocityMaxAccel, 0.0f, 1.0f);
    // Such an approach never quite reaches its goal, which is why the goal may go to 1.1: the
    // input then arrives at a full 1 and the clamp holds it there.
    return Clamp(fInput + (g - fInput) * m, -1.0f, 1.0f);
}

// ---- HUD

void CElevatorMovement::UpdateHUD(float fStep) {
    if (m_iUseMode != E_USE_AUTOMATIC) {
        // The release prompt belongs to an end the user was allowed to crank toward; an end in a
        // forbidden direction does not bring it up.
        const bool bReleasable = (m_bUseForwardAllowed && IsAtPosition(E_POSITION_END, kPositionTolerance)) ||
                                 (m_bUseBackwardsAllowed && IsAtPosition(E_POSITION_INIT, kPositionTolerance));
        if (bReleasable) {
            GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
            // An id of -1 means no prompt is showing. The test keeps a new message from being
            // opened on each frame spent at the end.
            if (m_iReleasePrompt == -1 && pMessages != nullptr)
                m_iReleasePrompt = pMessages->ShowMessage("Ingame", "#HELP_USABLE_RELEASE", nullptr);
        } else {
            GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
            if (m_iReleasePrompt != -1 && pMessages != nullptr) pMessages->HideMessage(m_iReleasePrompt);
            m_iReleasePrompt = -1;
        }
    }
    if (m_iUseMode == E_USE_TURNING_STICK) {
        const bool bKeyboard = IsKeyboard();
        if (m_fTutorialTime > 0.0f) {
            if (GUI::CDisplayObject* pTutorial = FindDisplay(kTurningStick)) {
                pTutorial->SetEnabled(true);
                // The fade-in starts only from a nearly invisible display; otherwise it would be
                // restarted on each frame.
                if (pTutorial->GetLocal().m_transform.m_color.a <= 0.01f) Fade(pTutorial, 1.0f);
                if (GUI::CDisplayObject* pStick = FindQTEDisplayChild(pTutorial, "Stick", E_QTE_DISPLAY_ANY)) {
                    // One circle per second: at a clock of 0.25 the angle is pi/2 and the stick
                    // stands at (0, 0.01).
                    const float fAngle = m_fTutorialClock * kTwoPi;
                    pStick->SetPosition(
                        GUI::SDisplayTransform::E_ANCHOR_ABSOLUTE, GUI::SDisplayTransform::E_ANCHOR_ABSOLUTE,
                        CVector2D(kTutorialStickRadius * std::cos(fAngle), kTutorialStickRadius * std::sin(fAngle)));
                }
            }
            // Time runs only as far as the crank is turned: at a ratio of 0.5, three seconds of
            // tutorial last six, and an idle stick uses none.
            m_fTutorialTime -= fStep * GetSpeedRatio();
            if (bKeyboard || m_fTutorialTime <= 0.0f) {
                Fade(FindDisplay(kTurningStick), 0.0f);
                // The key is emptied once stored, so the blackboard is written a single time. A
                // tutorial shown with an empty key leaves no record.
                if (!m_sTutorialKey.IsEmpty()) {
                    if (CGameManager* pManager = CGameManager::GetInstancePtr())
                        pManager->GetGameBlackboard().SetBool(GameSection(), m_sTutorialKey, true);
                    m_sTutorialKey = "";
                }
            }
        }
        if (GUI::CDisplayObject* pTooltip = FindDisplay(kUsingTooltip)) {
            if (!bKeyboard) {
                pTooltip->SetEnabled(false);
            } else if (!pTooltip->GetLocal().m_bEnabled) {
                pTooltip->SetEnabled(true);
                // The hint names the rail's stronger direction, to match ProcessStickInput, which
                // projects the keys onto the axis. Equal parts count as vertical.
                const char* szText = std::fabs(m_vAxis.y) < std::fabs(m_vAxis.x) ? "#HELP_USABLE_MOVE_LEFT_RIGHT"
                                                                                 : "#HELP_USABLE_MOVE_UP_DOWN";
                CallLuaFunction("hud.SetUsingTooltipText", "s", szText);
            }
        }
    }
    m_fTutorialClock += fStep;
}

// A tutorial cut short here keeps its remaining time and key, so it is not recorded as done and
// UpdateHUD fades it in again during the next stick use.
void CElevatorMovement::HideHUD() {
    if (GUI::CDisplayObject* pTooltip = FindDisplay(kUsingTooltip)) pTooltip->SetEnabled(false);
    Fade(FindDisplay(kTurningStick), 0.0f);
    GUI::CMessageManager* pMessages = GUI::CGUIManager::FindMessageManager();
    if (m_iReleasePrompt != -1 && pMessages != nullptr) pMessages->HideMessage(m_iReleasePrompt);
    m_iReleasePrompt = -1;
}

void CElevatorMovement::ShowStickTutorial(const CRntString& sKey, float fSeconds) {
    // Nothing is changed in either case, so a tutorial already running goes on with its own key
    // and time.
    if (IsKeyboard() || IsTutorialDone(sKey)) return;
    m_sTutorialKey = sKey;
    m_fTutorialTime = fSeconds;
    if (GUI::CDisplayObject* pTutorial = FindDisplay(kTurningStick)) {
        pTutorial->SetEnabled(true);
        Fade(pTutorial, 1.0f);
    }
}

// ---- Chains

int32_t CElevatorMovement::ChoosePulleyNode(float fPulleyX, float fBaseX, float fWeightX, float fPointX) {
    // Example: pulley at 100, base node at -10, weight node at 10, point at 112. The distances are
    // 22 and 2, so the weight node, 1, is chosen.
    return std::fabs(fPulleyX + fWeightX - fPointX) < std::fabs(fPulleyX + fBaseX - fPointX) ? 1 : 0;
}

CCurveModelsEffect* CElevatorMovement::GetChain(int32_t iChain) const {
    PROJECT_ASSERT(iChain >= 0 && iChain < E_CHAIN_COUNT);
    if (m_auChains[iChain] == 0) return nullptr;
    CEngine* pEngine = CEngine::GetInstancePtr();
    // The id finds the item only while it lives (a level unload may have cleared it).
    engine::items::IItem* pItem = pEngine != nullptr ? pEngine->FindItem(m_auChains[iChain]) : nullptr;
    // The id alone does not tell the item's type; the kind must match before the cast is valid.
    return pItem != nullptr && pItem->GetKind() == CCurveModelsEffect::kKind ? static_cast<CCurveModelsEffect*>(pItem)
                                                                             : nullptr;
}

const CMatrix4x4& CElevatorMovement::GetChainAnchor(int32_t iChain, bool bPulley) const {
    PROJECT_ASSERT(iChain >= 0 && iChain < E_CHAIN_COUNT);
    // The array holds the lift's node, the counterweight's node, then the pulley node for each, so
    // a chain's pulley anchor lies two places after its own.
    return m_aChainAnchors[iChain + (bPulley ? 2 : 0)];
}

void CElevatorMovement::DestroyChains() {
    for (int32_t i = 0; i < E_CHAIN_COUNT; ++i) {
        // The item must be looked up before its id is cleared. The id is cleared even when the
        // item no longer exists, so a repeated call finds nothing to destroy.
        CCurveModelsEffect* pChain = GetChain(i);
        m_auChains[i] = 0;
        if (pChain != nullptr) CEngine::GetInstance()->DestroyItem(pChain);
    }
}

namespace {

// A chain effect of the resource in scene slot 0, set up and off; its id, 0 when none could be made.
uint32_t CreateChain(const CRntString& sEffect, int32_t iCount, float fWidth) {
    CEngine* pEngine = CEngine::GetInstance();
    CCurveModelsEffect* pChain = pEngine->CreateCurveModelsEffect(sEffect.IsEmpty() ? nullptr : sEffect.CStr());
    PROJECT_GUARD(pChain != nullptr, "movement", 0u);
    pEngine->AddItemToSceneSlot(pChain, 0);
    // A negative count becomes 0 before the cast, which would otherwise wrap it to a huge unsigned
    // number.
    pChain->SetCurveNodes(static_cast<unsigned>(iCount > 0 ? iCount : 0), 2, fWidth);
    // The chain stays hidden until UpdateChains has given it both ends.
    pChain->SetRenderable(false);
    return pChain->GetId();
}

}  // namespace

void CElevatorMovement::BuildChains() {
    // Old chains go first; overwriting their ids would leave them in the scene with nobody to
    // destroy them.
    DestroyChains();
    // Both chains hang from the pulley, so without one none is made; the second also needs the
    // counterweight.
    if (m_Pulley.Get() != nullptr) {
        m_auChains[E_CHAIN_LIFT] = CreateChain(m_sChainEffect, m_iChainCount, m_fChainWidth);
        if (m_Counterweight.Get() != nullptr)
            m_auChains[E_CHAIN_COUNTERWEIGHT] = CreateChain(m_sChainEffect, m_iChainCount, m_fChainWidth);
    }
    // The anchors have to be known before UpdateChains places the ends with them.
    ComputeChainAnchors();
    UpdateChains();
}

// Stores only rest offsets, which hold while the entities move. It must run again when the pulley
// or the counterweight is replaced, since the node choice is made here and not per frame.
void CElevatorMovement::ComputeChainAnchors() {
    static const CStrId s_chain("DC_Chain01");
    static const CStrId s_base("DC_Chain_Base");
    static const CStrId s_weight("DC_Chain_Weight");
    const CEntity* pPulley = m_Pulley.Get();
    const auto* pPulleyModel =
        static_cast<const CModelUpdaterComponent*>(static_cast<CComponent*>(m_PulleyModel.Get()));
    CMatrix4x4 aPulleyNodes[2];
    // Identity gives a zero offset, so without a pulley model the chain ends at the pulley
    // entity's own position.
    for (CMatrix4x4& m : aPulleyNodes) m.SetIdentity();
    if (pPulleyModel != nullptr) {
        pPulleyModel->GetNodeRestMatrix(s_base, aPulleyNodes[0]);
        pPulleyModel->GetNodeRestMatrix(s_weight, aPulleyNodes[1]);
    }
    const CEntity* apEntities[E_CHAIN_COUNT] = {m_pOwner, m_Counterweight.Get()};
    const CModelUpdaterComponent* apModels[E_CHAIN_COUNT] = {
        CModelUpdaterComponent::Of(m_pOwner),
        static_cast<const CModelUpdaterComponent*>(static_cast<CComponent*>(m_CounterweightModel.Get()))};
    for (int32_t i = 0; i < E_CHAIN_COUNT; ++i) {
        CMatrix4x4& anchor = m_aChainAnchors[i];
        anchor.SetIdentity();
        // A failed lookup puts the anchor back to identity, so the chain then starts at the
        // entity's own position.
        if (apModels[i] != nullptr && !apModels[i]->GetNodeRestMatrix(s_chain, anchor)) anchor.SetIdentity();
        // Without a counterweight its pulley anchor is left as it was; GetChainEnds returns false
        // for that chain, so the old value is not used.
        if (apEntities[i] == nullptr) continue;
        // The point and the pulley nodes are both compared as entity X plus rest X; the entities'
        // rotation plays no part.
        const float fPointX = apEntities[i]->GetPosition().x + anchor.GetTranslation().x;
        const float fPulleyX = pPulley != nullptr ? pPulley->GetPosition().x : 0.0f;
        m_aiPulleyNode[i] =
            ChoosePulleyNode(fPulleyX, aPulleyNodes[0].GetTranslation().x, aPulleyNodes[1].GetTranslation().x, fPointX);
        m_aChainAnchors[i + 2] = aPulleyNodes[m_aiPulleyNode[i]];
    }
}

bool CElevatorMovement::GetChainEnds(int32_t iChain, CMatrix4x4& low, CMatrix4x4& high) const {
    PROJECT_ASSERT(iChain >= 0 && iChain < E_CHAIN_COUNT);
    const CEntity* pPulley = m_Pulley.Get();
    const CEntity* pEntity = iChain == E_CHAIN_LIFT ? m_pOwner : m_Counterweight.Get();
    if (pPulley == nullptr || pEntity == nullptr) return false;  // nothing to hang between
    // Works on copies, so the stored anchors stay offsets. Only the translation is moved; the
    // orientation remains that of the rest matrix.
    low = m_aChainAnchors[iChain];
    low.SetTranslationPart(low.GetTranslation() + pEntity->GetPosition());
    high = m_aChainAnchors[iChain + 2];
    high.SetTranslationPart(high.GetTranslation() + pPulley->GetPosition());
    return true;
}

void CElevatorMovement::UpdateChains() {
    for (int32_t i = 0; i < E_CHAIN_COUNT; ++i) {
        CCurveModelsEffect* pChain = GetChain(i);
        CMatrix4x4 low;
        CMatrix4x4 high;
        // A chain lacking its item or one of its ends is skipped, and its last visibility and
        // nodes are left as they were.
        if (pChain == nullptr || !GetChainEnds(i, low, high)) continue;
        pChain->SetRenderable(true);
        // The high end goes on the last node: with 5 nodes, the low end is 0 and the high end 4.
        // With one node or fewer both writes hit node 0, and the pulley's matrix, written second,
        // remains.
        const unsigned uLast = m_iChainCount > 1 ? static_cast<unsigned>(m_iChainCount - 1) : 0u;
        pChain->SetCurveNodeMatrix(0, low);
        pChain->SetCurveNodeMatrix(uLast, high);
    }
}
