// CAnimationComponent: the clock, the frame events and the track and node
// queries on the current action.
#include <cmath>

#include "base/math/FloatToInt.h"
#include "base/math/Random.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "engine/render/model/IRenderAnimationSkeletal.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/CallbacksComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/expression/Condition.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/IndexedEvent.h"
#include "game/world/charclass/SAnimEvent.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace {

// Moves the playing action's clock and sends the events attached to the frames it crosses. Update
// advances m_fTime, wraps or ends the action, then lets WalkFrames visit the crossed frames in
// order, while SendFrameEvents passes their value blocks to the callbacks component. A callback
// may switch or freeze the action midway, so the code compares m_pCurrentAction again after
// sending and hands on whatever m_fTime then holds. m_iLastFiredEventIndex keeps an event from
// going out twice in one pass and must be reset when the clock wraps or jumps. The queries at the
// end read tracks and nodes without moving the clock.
constexpr float kFps = CCharClassAnim::kFramesPerSecond;

// These names are looked up as tracks, or as values inside a range or an event. A spelling that
// differs from the class data makes the lookup miss, and the code carries on with its defaults.
const CRntString kLaunchOnStart("Launch On Start Animation");
const CRntString kLaunchOnEnd("Launch On End Animation");
const CRntString kDiscardable("Discardable");
const CRntString kSetActionWithCondition("Set Action With Condition");
const CRntString kForce("Force");
const CRntString kAction("Action");
const CRntString kRandomAnimSpeed("Random Anim Speed");
const CRntString kMinSpeed("Min Speed");
const CRntString kMaxSpeed("Max Speed");
const CRntString kAnimSpeed("Anim Speed");
const CRntString kSpeedMultiplier("Speed Multiplier");
const CRntString kTweakDisplacement("Tweak Displacement");
const CRntString kFactor("Factor");
const CRntString kTweakComputeDelta("Tweak Compute Delta");
const CRntString kMultiplierX("Multiplier X");
const CRntString kMultiplierY("Multiplier Y");
const CRntString kMultiplierZ("Multiplier Z");
const CRntString kRootOnAirCombo("DC_Root Control On Air Combo");
const CRntString kRootWithCondition("DC_Root with Condition");
// Read from two places: the DC_Root with Condition range and the Anim Control track.
const CRntString kRootControlled("DC_Root Controlled");
const CRntString kCondition("Condition");
const CRntString kAnimControl("Anim Control");

// A bool of the block, or the default when it has none.
bool BoolOr(CProps& props, const CRntString& sName, bool bDefault) {
    bool b = bDefault;
    // The return value decides, so whatever a failed GetBool leaves in b is not used.
    return props.GetBool(sName, b, false) ? b : bDefault;
}

// Frame of a time: int(t x 30).
int32_t RawFrame(float fTime) { return base::math::TruncToInt32(fTime * kFps); }

}  // namespace

// Capped one below m_iLastFrame, whereas FrameOf is capped at m_iLastFrame itself. With a last
// frame of 20 and a time of 0.75 s, 0.75 x 30 truncates to 22, so this gives 19 and FrameOf gives
// 20.
int32_t CAnimationComponent::GetCurrentFrame() const {
    const int32_t iFrame = RawFrame(m_fTime);
    return iFrame < m_iLastFrame - 1 ? iFrame : m_iLastFrame - 1;
}

// Lets a walk reach the last frame, so that events keyed there go out, and keeps a time past the
// end from walking frames beyond it.
int32_t CAnimationComponent::FrameOf(float fTime) const {
    const int32_t iFrame = RawFrame(fTime);
    return iFrame < m_iLastFrame ? iFrame : m_iLastFrame;
}

void CAnimationComponent::SendToCallbacks(CProps& params) {
    auto* pCallbacks = static_cast<CCallbacksComponent*>(GetSibling(E_SIBLING_CALLBACKS));
    if (pCallbacks != nullptr) pCallbacks->OnCallback(params);
}

// With bOnlyKept false, sends the frame's events except start and end ones, and nothing while
// frozen. With bOnlyKept true, sends only the events that say they are not discardable, frozen or
// not.
void CAnimationComponent::SendFrameEvents(int32_t iFrame, bool bOnlyKept) {
    CCharClassAnim* pDef = CurrentDefinition();
    // Events need a class-defined action and a callbacks component to reach; not every entity has both.
    if (pDef == nullptr || GetSibling(E_SIBLING_CALLBACKS) == nullptr) return;
    if (!bOnlyKept && IsFrozen()) return;
    CCharClassAnim::TEventList* pEvents = pDef->GetFrameEvents(iFrame);
    // Most frames carry no events.
    if (pEvents == nullptr) return;
    // Kept for comparison, because a callback in the loop may switch the action.
    CAction* pWalking = m_pCurrentAction;
    for (const CIndexedEvent& event : *pEvents) {
        // An event without values has nothing to send.
        if (event.m_pEvent == nullptr || event.m_pEvent->m_pValues == nullptr) continue;
        CProps& props = *event.m_pEvent->m_pValues;
        // These belong to FireStartEvents and FireEndEvents; without the skip they would go out
        // again when a walk crosses their frame.
        if (BoolOr(props, kLaunchOnStart, false) || BoolOr(props, kLaunchOnEnd, false)) continue;
        // With 4 stored, events up to index 4 are skipped and 5 goes out. This matters because a
        // frame can be walked more than once in a pass.
        if (event.m_iIndex <= m_iLastFiredEventIndex) continue;
        if (bOnlyKept) {
            // An event that doesn't mention Discardable counts as discardable and is dropped in
            // this mode.
            bool bDiscardable = true;
            if (!props.GetBool(kDiscardable, bDiscardable, false) || bDiscardable) continue;
        }
        // Stored before sending, so the event already counts as sent while its callback runs. Once
        // a callback has switched the action, the rest of this frame's events still go out but are
        // no longer recorded, since the index then belongs to the new action.
        if (m_pCurrentAction == pWalking) m_iLastFiredEventIndex = event.m_iIndex;
        SendToCallbacks(props);
        if (!bOnlyKept && IsFrozen()) {
            // The callback froze the animation: the clock goes back to the start of this frame, so
            // the pose holds where the event sits. The later frames of the same walk then stop at
            // the freeze check above.
            m_fTime = static_cast<float>(iFrame) / kFps;
            return;
        }
    }
}

void CAnimationComponent::FireAllFrameEvents(int32_t iFrame) { SendFrameEvents(iFrame, false); }

void CAnimationComponent::FireFrameEvents(int32_t iFrame) { SendFrameEvents(iFrame, true); }

// Works on the action passed in, which need not be the current one, and ignores both the freeze
// and the last sent index. Only the action's last frame is searched, so a Launch On End event has
// to be keyed there to be sent.
void CAnimationComponent::FireEndEvents(CAction* pAction) {
    // Code-made actions have no definition, and events need a callbacks component.
    if (pAction == nullptr || pAction->m_pDefinition == nullptr || GetCharClass() == nullptr) return;
    if (GetSibling(E_SIBLING_CALLBACKS) == nullptr) return;  // the class may give no callbacks component
    CCharClassAnim::TEventList* pEvents = pAction->m_pDefinition->GetFrameEvents(GetActionLastFrame(pAction));
    // Most last frames carry no events.
    if (pEvents == nullptr) return;
    for (const CIndexedEvent& event : *pEvents) {
        // An event without values has nothing to send.
        if (event.m_pEvent == nullptr || event.m_pEvent->m_pValues == nullptr) continue;
        if (BoolOr(*event.m_pEvent->m_pValues, kLaunchOnEnd, false)) SendToCallbacks(*event.m_pEvent->m_pValues);
    }
}

// The counterpart of FireEndEvents for the current action: only frame 0 is searched for Launch On
// Start events.
void CAnimationComponent::FireStartEvents() {
    CCharClassAnim* pDef = CurrentDefinition();
    // Events need a class-defined action and a callbacks component to reach.
    if (pDef == nullptr || GetSibling(E_SIBLING_CALLBACKS) == nullptr) return;
    CCharClassAnim::TEventList* pEvents = pDef->GetFrameEvents(0);
    // The first frame may carry no events.
    if (pEvents == nullptr) return;
    for (const CIndexedEvent& event : *pEvents) {
        // An event without values has nothing to send.
        if (event.m_pEvent == nullptr || event.m_pEvent->m_pValues == nullptr) continue;
        if (BoolOr(*event.m_pEvent->m_pValues, kLaunchOnStart, false)) SendToCallbacks(*event.m_pEvent->m_pValues);
    }
}

// Both ends are included, and nothing happens when iFrom is above iTo. The walk stops as soon as a
// callback switches the action, because the remaining frame numbers mean nothing for the new one.
void CAnimationComponent::WalkFrames(int32_t iFrom, int32_t iTo, bool bFireAll) {
    CAction* pWalking = m_pCurrentAction;
    for (int32_t iFrame = iFrom; iFrame <= iTo && m_pCurrentAction == pWalking; ++iFrame) {
        if (bFireAll) FireAllFrameEvents(iFrame);
        else FireFrameEvents(iFrame);
    }
}

// Moves the clock and sends the events on the way, unlike JumpToTime. Going from 0.5 s to 1.0 s
// walks frames 16 to 30 if the action is that long; going backwards walks none.
void CAnimationComponent::SetActionTime(float fTime, bool bFireAll) {
    // Nothing plays yet.
    if (m_pCurrentAction == nullptr) return;
    // Time 0 counts as frame -1, so that the walk starts with frame 0 and its events are not lost.
    const int32_t iOld = m_fTime == 0.0f ? -1 : RawFrame(m_fTime);
    const int32_t iNew = FrameOf(fTime);
    // Set before the walk: an event that freezes the animation rewinds m_fTime, and assigning it
    // afterwards would undo that.
    m_fTime = fTime;
    WalkFrames(iOld + 1, iNew, bFireAll);
    if (m_pCurrentAction != nullptr) m_pCurrentAction->SetTime(m_fTime);
}

// Sends no events for the frames skipped.
void CAnimationComponent::JumpToTime(float fTime) {
    // Nothing plays yet.
    if (m_pCurrentAction == nullptr) return;
    m_fTime = fTime;
    // Without this, a jump back would leave the earlier events marked as sent and they would stay
    // silent on the next pass.
    m_iLastFiredEventIndex = -1;
    m_pCurrentAction->SetTime(m_fTime);
}

// Sends the events up to and including the frame of fTo without touching the clock; Update uses it
// to finish an action before replacing it.
void CAnimationComponent::FireEventsBetween(float fFrom, float fTo) {
    const int32_t iOld = fFrom == 0.0f ? -1 : RawFrame(fFrom);
    WalkFrames(iOld + 1, FrameOf(fTo), true);
}

// A Random Anim Speed range takes precedence over the Anim Speed track, which is read only outside
// such a range.
void CAnimationComponent::UpdateSpeed(CCharClassAnim& definition, int32_t iFrame) {
    CTrackRange* pRange = definition.GetTrackRange(kRandomAnimSpeed, iFrame);
    // Comparing the range pointer makes the draw happen once on entering a range; otherwise the
    // speed would jitter with every update.
    if (pRange != m_pRandomSpeedRange) {
        m_pRandomSpeedRange = pRange;
        if (pRange != nullptr && pRange->m_pValues != nullptr) {
            float fMin = 1.0f, fMax = 1.0f;
            // A missing bound stays 1, so a range with only Max Speed 1.5 draws between 1 and 1.5.
            pRange->m_pValues->GetFloat(kMinSpeed, fMin, false);
            pRange->m_pValues->GetFloat(kMaxSpeed, fMax, false);
            m_fSpeed = base::math::RandomRange(fMin, fMax);
        }
    }
    if (m_pRandomSpeedRange == nullptr) {
        float fMultiplier = 1.0f;
        m_fSpeed = definition.GetTrackFloat(kAnimSpeed, iFrame, kSpeedMultiplier, fMultiplier) ? fMultiplier : 1.0f;
    }
}

// The steps depend on their order: timers and the conditional action come first, then the clock
// moves, then the events of the crossed frames go out, and last the action receives the resulting
// time.
void CAnimationComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (IsFrozen()) {
        m_fFreezeTime -= fElapsed;
        if (m_fFreezeTime <= 0.0f) m_fFreezeTime = 0.0f;
    } else {
        // Leaves before the final SetTime too, so neither the clock nor the pose is touched here.
        if (m_bDrivenFromOutside) return;
        if (m_fDefaultLoopTime > 0.0f) {
            m_fDefaultLoopTime -= fElapsed;
            if (m_fDefaultLoopTime < 0.0f) {
                m_fDefaultLoopTime = 0.0f;
                // The saved loop comes back only if its name contains "relax"; a saved "walk" is
                // replaced by plain "relax". This changes the name for later use and doesn't
                // switch the playing action.
                m_sDefaultLoop =
                    CRntString("relax").IsContainedIn(m_sSavedDefaultLoop) ? m_sSavedDefaultLoop : CRntString("relax");
            }
        }
        // The default loop may be missing from the class: then nothing plays.
        if (m_pCurrentAction == nullptr) return;
        // An action asked for by the current frame's key, when its condition holds.
        if (CCharClassAnim* pDef = CurrentDefinition()) {
            const int32_t iFrame = GetCurrentFrame();
            CTrackRange* pRange = pDef->GetTrackRange(kSetActionWithCondition, iFrame);
            // A refused condition is remembered by frame and range. If it failed on frame 12,
            // further updates on frame 12 skip it and frame 13 asks again.
            if (pRange != nullptr && pRange->m_pValues != nullptr &&
                (iFrame != m_iConditionalFrame || pRange != m_pConditionalRange)) {
                CProps& props = *pRange->m_pValues;
                CRntString sAction("");
                props.GetString(kAction, sAction, false);
                const bool bForce = BoolOr(props, kForce, false);
                if (EvaluatePropsCondition(props, m_pOwner)) {
                    SetAction(sAction, bForce, false, true);
                } else {
                    m_iConditionalFrame = iFrame;
                    m_pConditionalRange = pRange;
                    m_bConditionalAnswer = false;
                }
            }
        }
        // An event of this frame may have removed the action.
        if (m_pCurrentAction == nullptr) return;
        // Taken after the conditional SetAction, so that the event walk below starts from the time
        // of the action now playing.
        m_fPreviousTime = m_fTime;
        CAction* pPlaying = m_pCurrentAction;
        const float fDuration = GetActionDuration(pPlaying);
        // With speed 1.5, factor 2 and 0.02 s elapsed, the clock moves 0.06 s. GetRootDisplacement
        // uses the same product and has to stay in step with it.
        const float fStep = m_fSpeed * fElapsed * m_fSpeedFactor;
        if (m_bBackwards) {
            m_fTime -= fStep;
            // Playing backwards restarts from the end; this branch sends no events and leaves the
            // speed alone.
            if (m_fTime < 0.0f) m_fTime = fDuration;
        } else {
            m_fTime += fStep;
            if (m_fTime > fDuration) {
                if (!pPlaying->m_bLoop) {
                    // The remaining events must go out before SetAction, after which the old
                    // action's frames are no longer walked.
                    FireEventsBetween(m_fPreviousTime, fDuration);
                    // If one of those events already switched the action, that choice stands and
                    // no follow-up is started.
                    if (m_pCurrentAction == pPlaying) {
                        if (pPlaying->m_sNextAction.IsEmpty()) {
                            const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
                            const bool bDead = pLife != nullptr && pLife->GetLifeState() == kLifeStateDead;
                            // A dead entity stays just short of the end, so the clock doesn't
                            // return to the default loop and the final pose is held.
                            if (bDead) m_fTime = fDuration - kDeadHoldTime;
                            else SetAction(m_sDefaultLoop, true, false, true);
                        } else {
                            SetAction(pPlaying->m_sNextAction, true, false, true);
                        }
                    }
                } else if (fDuration > 0.0f) {
                    while (m_fTime > fDuration) m_fTime -= fDuration;
                } else {
                    // Nothing to wrap over: a looping action without length keeps time 0.
                    m_fTime = 0.0f;
                }
            }
            if (CCharClassAnim* pDef = CurrentDefinition()) {
                // The step above is already taken, so a speed found here applies from the next
                // update.
                UpdateSpeed(*pDef, RawFrame(m_fTime));
                const int32_t iNew = FrameOf(m_fTime);
                const int32_t iOld = m_fPreviousTime == 0.0f ? -1 : FrameOf(m_fPreviousTime);
                if (iNew > iOld) {
                    // The old frame was handled by an earlier update, so the walk starts one after
                    // it.
                    WalkFrames(iOld + 1, iNew, true);
                } else if (iNew < iOld) {
                    CAction* pWalking = m_pCurrentAction;
                    // The clock wrapped: with a last frame of 30, going from 28 to 2 walks 29 and
                    // 30 here, then 0 to 2 below.
                    WalkFrames(iOld + 1, m_iLastFrame, true);
                    if (m_pCurrentAction == pWalking) {
                        // A new pass begins; without the reset the events of the second walk would
                        // count as already sent.
                        m_iLastFiredEventIndex = -1;
                        WalkFrames(0, iNew, true);
                    }
                }
            }
        }
    }
    // Also runs while frozen, and comes after the events because they may have changed both the
    // action and m_fTime.
    if (m_pCurrentAction != nullptr) m_pCurrentAction->SetTime(m_fTime);
}

// ---- Track queries

bool CAnimationComponent::HasTrack(const CRntString& sTrack) const {
    CCharClassAnim* pDef = CurrentDefinition();
    return pDef != nullptr && pDef->GetTrack(sTrack) != nullptr;
}

bool CAnimationComponent::HasEventAt(const CRntString& sTrack, int32_t iFrame) const {
    CCharClassAnim* pDef = CurrentDefinition();
    return pDef != nullptr && pDef->IsFrameInTrack(sTrack, iFrame);
}

CProps* CAnimationComponent::GetEventParams(const CRntString& sTrack, int32_t iFrame) const {
    CCharClassAnim* pDef = CurrentDefinition();
    return pDef != nullptr ? pDef->GetTrackRangeValue(sTrack, iFrame) : nullptr;
}

// Returns false when no range covers the frame or the value is missing, so callers should set fOut
// to their default beforehand.
bool CAnimationComponent::GetEventParam(const CRntString& sTrack, const CRntString& sName, int32_t iFrame, float& fOut,
                                        bool bWarn) const {
    CProps* pProps = GetEventParams(sTrack, iFrame);
    return pProps != nullptr && pProps->GetFloat(sName, fOut, bWarn);
}

bool CAnimationComponent::GetEventBool(const CRntString& sTrack, const CRntString& sName, int32_t iFrame,
                                       bool& bOut) const {
    CProps* pProps = GetEventParams(sTrack, iFrame);
    return pProps != nullptr && pProps->GetBool(sName, bOut, false);
}

// A negative iFrame asks for the current frame; the queries above take the frame as given.
CTrackRange* CAnimationComponent::FindEventAt(int32_t iFrame, const CRntString& sTrack) const {
    CCharClassAnim* pDef = CurrentDefinition();
    // Code-made actions have no definition, hence no tracks.
    if (pDef == nullptr) return nullptr;
    return pDef->GetTrackRange(sTrack, iFrame < 0 ? GetCurrentFrame() : iFrame);
}

// ---- Node queries

bool CAnimationComponent::QueryActionNode(const CRntString& sAction, CStrId idNode, float fTime, CVector3D& vOut,
                                          bool bUseCache, bool bToWorld) const {
    CAction* pAction = GetAction(sAction);
    return pAction != nullptr && pAction->QueryNodeAtTime(idNode, fTime, vOut, bUseCache, bToWorld);
}

// Asks in world space and bypasses the cache.
bool CAnimationComponent::QueryCurrentNodeAtTime(CStrId idNode, float fTime, CVector3D& vOut) const {
    return m_pCurrentAction != nullptr && m_pCurrentAction->QueryNodeAtTime(idNode, fTime, vOut, false, true);
}

bool CAnimationComponent::QueryCurrentNode(CStrId idNode, CVector3D& vOut) const {
    return QueryCurrentNodeAtTime(idNode, m_fTime, vOut);
}

bool CAnimationComponent::GetActionNodeTransform(const CRntString& sAction, CStrId idNode, float fTime,
                                                 base::math::CMatrix4x4& mOut, CVector3D& vPosition) const {
    CAction* pAction = GetAction(sAction);
    // An action the class lacks, an unattached one or a non-skeletal playback has no nodes to ask.
    if (pAction == nullptr || pAction->m_pPlayback == nullptr) return false;
    auto* pSkeletal = pAction->m_pPlayback->GetSkeletalAnimation();
    // The matrix is fetched before the position, so mOut may already be filled when the position
    // fails; both outputs count only when true is returned.
    if (pSkeletal == nullptr || !pSkeletal->GetNodeMatrix(idNode, fTime, mOut, true)) return false;
    return pSkeletal->GetNodePosition(idNode, fTime, vPosition, false, true);
}

// Predicts how far the root node travels during the next fStep, by sampling it now and at the time
// the clock would reach. Nothing is advanced.
void CAnimationComponent::GetRootDisplacement(CVector3D& vOut, float fStep) const {
    // Cleared first, so the early returns below report no movement.
    vOut = CVector3D(0.0f, 0.0f, 0.0f);
    CCharClassAnim* pDef = CurrentDefinition();
    // Without a class or a playing action (or going backwards) the root does not move.
    if (GetCharClass() == nullptr || m_pCurrentAction == nullptr || m_bBackwards) return;
    const int32_t iFrame = GetCurrentFrame();
    float fFactor = 1.0f;
    if (pDef != nullptr) pDef->GetTrackFloat(kTweakDisplacement, iFrame, kFactor, fFactor);
    const float fT = m_fTime + m_fSpeedFactor * m_fSpeed * fStep;
    const float fDuration = GetActionDuration(m_pCurrentAction);
    const CStrId& idRoot = NodeNames.root;
    auto node = [&](const CAction* pAction, float fTime) {
        CVector3D v(0.0f, 0.0f, 0.0f);
        if (pAction != nullptr) pAction->QueryNodeAtTime(idRoot, fTime, v, false, true);
        return v;
    };
    const CVector3D vNow = node(m_pCurrentAction, m_fTime);
    if (fT > fDuration) {
        // Past the end, a loop continues with itself and another action with m_pNextAction;
        // without one, only the rest of the current action counts.
        const CAction* pWrap = m_pCurrentAction->m_bLoop ? m_pCurrentAction : m_pNextAction;
        CVector3D vW0(0.0f, 0.0f, 0.0f), vW1(0.0f, 0.0f, 0.0f);
        if (pWrap != nullptr) {
            vW0 = node(pWrap, 0.0f);
            vW1 = node(pWrap, fT - fDuration);
        }
        // With a duration of 1.0, going from 0.9 to 1.1 adds the move from 0.9 to 1.0 to the move
        // from 0 to 0.1 of what follows. Subtracting the two samples directly would include the
        // root's leap from end to start.
        vOut = (node(m_pCurrentAction, fDuration) - vNow) + (vW1 - vW0);
    } else {
        vOut = node(m_pCurrentAction, fT) - vNow;
    }
    vOut = vOut * fFactor;
    // Code-made actions have no definition: no tweak applies.
    if (pDef == nullptr) return;
    if (CProps* pDelta = pDef->GetTrackRangeValue(kTweakComputeDelta, iFrame)) {
        // A multiplier that is not given stays 0 and removes its axis: with only Multiplier X at
        // 1, (2, 3, 4) becomes (2, 0, 0). The Factor above defaults to 1 instead.
        float fX = 0.0f, fY = 0.0f, fZ = 0.0f;
        pDelta->GetFloat(kMultiplierX, fX, false);
        pDelta->GetFloat(kMultiplierY, fY, false);
        pDelta->GetFloat(kMultiplierZ, fZ, false);
        vOut = CVector3D(vOut.x * fX, vOut.y * fY, vOut.z * fZ);
    }
}

// The sources are asked in order of precedence: the air combo track, the conditional track, the
// Anim Control track and finally the action's own flag.
bool CAnimationComponent::IsRootControlled() {
    CCharClassAnim* pDef = CurrentDefinition();
    // Code-made actions have no definition, hence no tracks.
    if (pDef == nullptr) return false;
    const int32_t iFrame = GetCurrentFrame();
    if (pDef->IsFrameInTrack(kRootOnAirCombo, iFrame)) {
        // An entity without player movement falls through to the other tracks.
        if (const CPlayerMovement* pPlayerMovement =
                CPlayerMovement::From(m_pOwner->GetCachedComponent(E_CACHED_PLAYER_MOVEMENT))) {
            return pPlayerMovement->CanDespOnAirCombo();
        }
    }
    if (CTrackRange* pRange = pDef->GetTrackRange(kRootWithCondition, iFrame)) {
        // Only the answer for a failed condition is stored, so it holds for the rest of this
        // frame, while a condition that is met is evaluated on each call.
        if (iFrame == m_iRootControlFrame && pRange == m_pRootControlRange) return m_bRootControlAnswer;
        bool bControlled = false;
        CRntString sCondition("");
        if (pRange->m_pValues != nullptr) {
            pRange->m_pValues->GetBool(kRootControlled, bControlled, false);
            pRange->m_pValues->GetString(kCondition, sCondition, false);
        }
        if (EvaluateCondition(sCondition.CStr(), m_pOwner)) return bControlled;
        m_iRootControlFrame = iFrame;
        m_pRootControlRange = pRange;
        // A failed condition gives the opposite of the stated value: DC_Root Controlled true
        // yields false.
        m_bRootControlAnswer = !bControlled;
        return m_bRootControlAnswer;
    }
    bool bControlled = false;
    if (GetEventBool(kAnimControl, kRootControlled, iFrame, bControlled)) return bControlled;
    return m_pCurrentAction->m_bRootControlled;
}
