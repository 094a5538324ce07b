// CAIComponent: the script bridge: the go-to request, the component messages,
// the AI's own script methods and the animation events it handles itself.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/ai/states/FlyingBookSettings.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/expression/Condition.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/state/StateMachine.h"
#include "game/core/types/Props.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The animation events the component handles itself.
constexpr int32_t kEventPlayAction = 7;
constexpr int32_t kEventStateCallback = 25;
// Same handling as kEventPlayAction, with EvaluatePropsCondition as an additional test.
constexpr int32_t kEventPlayActionIf = 61;
constexpr int32_t kEventPendingActions = 76;
constexpr int32_t kEventAttack = 92;
// Same handling as kEventAttack, with EvaluatePropsCondition as an additional test.
constexpr int32_t kEventAttackIf = 93;

bool HasData(base::file::CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// A text property, read only when it is one ("" otherwise).
CRntString TextProp(CProps& props, const char* pName) {
    CRntString sValue;
    const CRntString sName(pName);
    if (props.GetType(sName) == 's') props.GetString(sName, sValue, false);
    return sValue;
}

float FloatProp(CProps& props, const char* pName, float fDefault) {
    float fValue = fDefault;
    props.GetFloat(CRntString(pName), fValue, false);
    return fValue;
}

bool BoolProp(CProps& props, const char* pName) {
    bool bValue = false;
    props.GetBool(CRntString(pName), bValue, false);
    return bValue;
}

// An integer property; a float one is truncated.
int32_t IntProp(CProps& props, const char* pName, int32_t iDefault) {
    const CRntString sName(pName);
    int32_t iValue = iDefault;
    if (props.GetType(sName) == 'f') {
        const float fValue = FloatProp(props, pName, static_cast<float>(iDefault));
        // Converting a float outside the integer range is undefined in C++, so such values,
        // infinities and NaN give the default. 7.9 becomes 7 and -7.9 becomes -7, while 3.0e9
        // gives iDefault.
        return std::isfinite(fValue) && std::fabs(fValue) < 2.0e9f ? static_cast<int32_t>(fValue) : iDefault;
    }
    props.GetInt(sName, iValue, false);
    return iValue;
}

// A script's preset index: truncated toward zero; a value outside the integers (or not a
// number) gives -1, an index no preset has.
int32_t TruncatedIndex(float fValue) {
    // Written as a negated "less than" so that NaN is caught too, since every ordered comparison
    // with NaN is false. 2.7 gives 2, and -0.5 gives 0.
    if (!(std::fabs(fValue) < 2.0e9f)) return -1;
    return static_cast<int32_t>(fValue);
}

}  // namespace

// ---- Go-to request

void CAIComponent::GoTo(const CVector3D& vPosition, float fSpeed, bool bExactPosition, const CRntString& sArriveAction,
                        const CRntString& sOnArriveCallback) {
    // A request written while the blackboard is locked is lost.
    if (m_Blackboard.m_bReadOnly) return;
    // Nothing moves here. The request is left in one blackboard section, and a new request
    // overwrites the fields of the one before it.
    const CRntString sSection(kGoToSection);
    m_Blackboard.SetFloat(sSection, CRntString("x"), vPosition.x);
    m_Blackboard.SetFloat(sSection, CRntString("y"), vPosition.y);
    m_Blackboard.SetFloat(sSection, CRntString("z"), vPosition.z);
    m_Blackboard.SetFloat(sSection, CRntString("speed"), fSpeed);
    m_Blackboard.SetBool(sSection, CRntString("exactpos"), bExactPosition);
    m_Blackboard.SetString(sSection, CRntString("arriveaction"), sArriveAction.CStr());
    m_Blackboard.SetString(sSection, CRntString("onarrivecallback"), sOnArriveCallback.CStr());
    // Written last, so the request is flagged only when its other fields are in place.
    m_Blackboard.SetBool(sSection, CRntString(kWantsGoTo), true);
}

// ---- Component messages

void CAIComponent::HandBookSettings(SComponentMessage& message) {
    // The message name decides the layout of the parameters: one byte, five bytes or five floats.
    // Settings reach the book only when they were read in full.
    CBaseState* pState = nullptr;
    if (m_pStateMachine != nullptr) {
        // Looked up among all of the machine's states by class name, so the book's state takes
        // settings even while another state is current.
        auto* pElement = m_pStateMachine->GetStates().Find(CRntString(IFlyingBookSettings::kStateClass));
        pState = pElement != nullptr ? pElement->GetValue() : nullptr;
    }
    // Without the book's state the message changes nothing.
    if (pState == nullptr) return;
    auto* pBook = dynamic_cast<IFlyingBookSettings*>(pState);
    PROJECT_ASSERT(pBook != nullptr);  // the class of that name is the book's chase state
    base::file::CRntFile& params = message.m_Parameters;
    // The cursor may stand anywhere after earlier use, so reading starts again from the beginning.
    params.Seek(0, 0);
    constexpr int kModes = IFlyingBookSettings::kModeCount;
    if (message.m_sName == "SetCanInvoke") {
        uint8_t uCan = 0;
        if (params.ReadFormat("b", &uCan) != 0) pBook->SetCanInvoke(uCan != 0);
        return;
    }
    if (message.m_sName == "SetBookParams") {
        uint8_t au[kModes] = {};
        // ReadFormat's result is compared as a number of bytes: five flags of one byte each make
        // 5, the same as kModes. The format and the argument list are written out for five modes,
        // so a change of kModeCount must be carried into both reads.
        if (params.ReadFormat("bbbbb", &au[0], &au[1], &au[2], &au[3], &au[4]) != kModes) return;
        const bool abAllowed[kModes] = {au[0] != 0, au[1] != 0, au[2] != 0, au[3] != 0, au[4] != 0};
        pBook->SetBookParams(abAllowed);
        return;
    }
    float af[kModes] = {};
    // Reached for whatever name was not matched above; OnMessage passes only "SetBookTimeParams"
    // this far. Five floats of 4 bytes make 20, and a shorter message changes nothing.
    if (params.ReadFormat("fffff", &af[0], &af[1], &af[2], &af[3], &af[4]) != kModes * sizeof(float)) return;
    pBook->SetBookTimeParams(af);
}

// Some names count only in one direction, query or not. A name sent in the other direction, like
// an unknown one, falls through to CComponent::OnMessage.
int32_t CAIComponent::OnMessage(SComponentMessage& message) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString& sName = message.m_sName;
    base::file::CRntFile& params = message.m_Parameters;
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    // Turns the number of bytes written into the answer: a reply that wrote nothing is reported as
    // failed.
    const auto written = [](uint32_t uBytes) { return uBytes != 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED; };
    if (sName == "OnSpawned") {
        AcquireCombatZone();
        return E_MESSAGE_HANDLED;
    }
    if (bQuery && sName == "IsBumped") return written(params.WriteFormat("b", m_bBumped ? 1 : 0));
    if (bQuery && sName == "IsWallBumped") return written(params.WriteFormat("b", m_bWallBumped ? 1 : 0));
    if (bQuery && sName == "GetBehaviorPreset") return written(params.WriteFormat("i", m_iBehaviorPreset));
    if (!bQuery && sName == "AllowOutOfCombatZoneControl") {
        params.Seek(0, 0);
        uint8_t uKeep = 0;
        // With no data, or an unreadable flag, the answer is failed and m_bKeepInCombatZone keeps
        // its value.
        if (!HasData(params) || params.ReadFormat("b", &uKeep) == 0) return E_MESSAGE_FAILED;
        m_bKeepInCombatZone = uKeep != 0;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "AttackerPosition") {
        // Rewound so that the answer overwrites the start of the parameters. This message and
        // "RegisteredAttackers" are answered in either direction.
        params.Seek(0, 0);
        params.WriteFormat("i", GetTeamLinePosition());
        return E_MESSAGE_HANDLED;
    }
    if (sName == "RegisteredAttackers") {
        params.Seek(0, 0);
        params.WriteFormat("i", CTeamManager::GetInstance()->GetMembers().GetCount());
        return E_MESSAGE_HANDLED;
    }
    // Reported as handled even when the entity has no book state and HandBookSettings therefore
    // does nothing.
    if (!bQuery && (sName == "SetCanInvoke" || sName == "SetBookParams" || sName == "SetBookTimeParams")) {
        HandBookSettings(message);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// ---- Script methods

bool CAIComponent::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, CScriptMethodResults& results) {
    // The current state is asked first, so a state can take over a method name that the component
    // also answers.
    if (CAIState* pState = GetCurrentState()) {
        if (pState->CallScriptMethod(sName, pArgs, results)) return true;
    }
    // The methods by exact name and letters; without a record only the name counts.
    const auto is = [&](const char* pName, const char* pLetters) {
        if (std::strcmp(sName.CStr(), pName) != 0) return false;
        // The argument letters must agree as well as the name: "SetBehaviorPreset" called with
        // "fb" does not match "fbb" and ends up as unknown.
        return pArgs == nullptr || std::strncmp(pArgs->m_szLetters, pLetters, SScriptCallArgs::kLetterSize) == 0;
    };
    // A null record only asks whether the method exists. Each method must answer this before it
    // reads pArgs, as there is nothing to read from.
    const bool bProbe = pArgs == nullptr;
    if (is("GetBehaviorPreset", "")) {
        if (bProbe) return true;
        // The count before and after the push shows whether the result was really added; the call
        // succeeds only if exactly one came in.
        const int iBefore = results.GetCount();
        results.PushInt(m_iBehaviorPreset);
        return results.GetCount() == iBefore + 1;
    }
    if (is("SetBehaviorPreset", "fbb")) {
        if (bProbe) return true;
        // The index arrives as a float and both flags as bytes; the flags start at 1, which stands
        // for a full switch with the activation test.
        float fIndex = 0.0f;
        uint8_t uFull = 1;
        uint8_t uCheck = 1;
        pArgs->m_values.ReadFormatFromStart("fbb", &fIndex, &uFull, &uCheck);
        // An index of 1.9 selects preset 1. An unusable number becomes -1, for which GetPreset
        // gives null, so the old preset stays. The result of the switch is dropped: the script
        // gets true even when the switch was refused.
        SetBehaviorPreset(TruncatedIndex(fIndex), uFull != 0, uCheck != 0);
        return true;
    }
    if (is("TryToScheduleAttackOrder", "s")) {
        if (bProbe) return true;
        char acName[base::file::CRntFile::kTextFieldSize] = {};
        pArgs->m_values.ReadFormatFromStart("s", acName);
        CAttackDefinition* pAttack =
            m_pEnemyDefinition != nullptr ? m_pEnemyDefinition->FindAttack(CRntString(acName)) : nullptr;
        if (pAttack == nullptr) return false;  // the class may not give the entity this component
        // Known: true whatever the team manager grants.
        RequestAttack(pAttack, false);
        return true;
    }
    if (is("SetValuavilityFactorFor", "ff")) {
        if (bProbe) return true;
        float fFactor = 1.0f;
        float fTime = 0.0f;
        pArgs->m_values.ReadFormatFromStart("ff", &fFactor, &fTime);
        // GetAttackPriority multiplies by the factor only while the time is above zero, so a time
        // of 0 or less switches the factor off at once.
        m_fValuabilityFactor = fFactor;
        m_fValuabilityTime = fTime;
        return false;  // as the scripts expect: the call takes effect and answers false
    }
    if (is("ResetCombatZone", "")) {
        if (bProbe) return true;
        // Looked up again at the next update.
        m_CombatZone.Reset();
        return false;  // as "SetValuavilityFactorFor"
    }
    return false;
}

// ---- Animation events

void CAIComponent::PlayEventAction(int32_t iCallbackId, CProps& params) {
    // A chain of tests, each of which can end the event without effect. The random draw is made
    // after the preset range has been checked, and the condition is evaluated only once the
    // earlier tests have passed.
    const CRntString sAction = TextProp(params, "Action");
    const float fProbability = FloatProp(params, "Probability", 0.0f);
    // The probability defaults to 0, so an event without that property plays nothing. The negated
    // form also turns away NaN.
    if (sAction.IsEmpty() || !(fProbability > 0.0f)) return;
    const int32_t iMin = IntProp(params, "Behavior Preset Min", -1);
    const int32_t iMax = IntProp(params, "Behavior Preset Max", -1);
    // Both bounds are inclusive, and a negative bound is open. With a minimum of 1 and a maximum
    // of 2, presets 1 and 2 pass while 0 and 3 stop here.
    if ((iMin >= 0 && m_iBehaviorPreset < iMin) || (iMax >= 0 && m_iBehaviorPreset > iMax)) return;
    // A probability of 0.25 passes when the draw is below 0.25. A probability above 1 always
    // passes.
    if (!(fProbability > base::math::RandomRange(0.0f, 1.0f))) return;
    if (BoolProp(params, "Player On View Dir")) {
        const CEntity* pTarget = GetTarget();
        const CMovementComponent* pMovement = GetMovement();
        if (pTarget == nullptr || pMovement == nullptr) return;  // no target, or a component the class does not give
        // In front means that the facing direction, the owner's direction and the offset to the
        // target all have the same sign. A zero in any of them fails, so a target at exactly the
        // owner's x is not in front.
        const float fFacing = pMovement->GetFacingDirection().x;
        const float fSign = m_pOwner->GetDirection().y;
        const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
        const bool bInFront =
            (fFacing > 0.0f && fSign > 0.0f && fDx > 0.0f) || (fFacing < 0.0f && fSign < 0.0f && fDx < 0.0f);
        if (!bInFront) return;
    }
    if (iCallbackId == kEventPlayActionIf && !EvaluatePropsCondition(params, m_pOwner)) return;
    CAttackComponent* pAttack = CAttackComponent::From(GetAttack());
    if (pAttack == nullptr || !pAttack->PlayAttackAnimation(sAction, true, false)) return;
    // Frames are counted at 30 per second, so frame 45 jumps to 1.5 seconds. Without the property,
    // or with a value below 1, the animation runs from its start. The jump comes after a
    // successful play, so that it moves the new animation and not the old one.
    const int32_t iFrame = IntProp(params, "Frame", -1);
    CAnimationComponent* pAnimation = GetAnimation();
    // The events from that frame on fire.
    if (iFrame >= 1 && pAnimation != nullptr) pAnimation->JumpToTime(static_cast<float>(iFrame) / 30.0f);
}

// Goes through the same kind of tests as PlayEventAction, without a preset range, but asks for an
// order instead of playing the animation directly. "Action" is used to find the attack by its
// animation, not by its own name.
void CAIComponent::RequestEventAttack(int32_t iCallbackId, CProps& params) {
    const CRntString sAction = TextProp(params, "Action");
    const float fProbability = FloatProp(params, "Probability", 0.0f);
    if (m_pEnemyDefinition == nullptr || sAction.IsEmpty() || !(fProbability > 0.0f)) return;
    if (!(fProbability > base::math::RandomRange(0.0f, 1.0f))) return;
    if (BoolProp(params, "Player On View Dir")) {
        const CEntity* pTarget = GetTarget();
        const CMovementComponent* pMovement = GetMovement();
        if (pTarget == nullptr || pMovement == nullptr) return;  // no target, or a component the class does not give
        const float fFacing = pMovement->GetFacingDirection().x;
        const float fDx = pTarget->GetPosition().x - m_pOwner->GetPosition().x;
        // Only facing and offset are compared here; unlike PlayEventAction, the owner's direction
        // plays no part.
        if (!((fFacing > 0.0f && fDx > 0.0f) || (fFacing < 0.0f && fDx < 0.0f))) return;
    }
    if (iCallbackId == kEventAttackIf && !EvaluatePropsCondition(params, m_pOwner)) return;
    // Not forced, so an event cannot replace a locked order. An action that belongs to no attack
    // of the definition has no effect.
    if (CAttackDefinition* pAttack = m_pEnemyDefinition->FindAttackByAnimation(sAction)) RequestAttack(pAttack, false);
}

void CAIComponent::CallStateCallback(CProps& params) {
    const CRntString sCallback = TextProp(params, "CallbackName");
    const CRntString sStateClass = TextProp(params, "AIState");
    if (sCallback.IsEmpty() || sStateClass.IsEmpty()) return;
    const CType* pType = FindDataType(sStateClass, "AI state callback");
    // The callback runs only while the current state is of the named class or derived from it. An
    // unknown class name ends the call here as well.
    if (pType == nullptr || !CTypedObject::IsA(GetCurrentState(), pType)) return;
    // The script function receives just the owner's name and has to find the entity through it.
    CallLuaFunctionByName(sCallback.CStr(), "s", m_pOwner->GetName().CStr());
}

// Events with an id listed here end in the component, even when their tests fail. The current
// state sees only the remaining ids.
void CAIComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    switch (iCallbackId) {
        case kEventPlayAction:
        case kEventPlayActionIf: PlayEventAction(iCallbackId, params); return;
        case kEventStateCallback: CallStateCallback(params); return;
        case kEventPendingActions:
            // Needs an animation component and at least one pending entry, so the event has no
            // effect when no preset switch has left anything to play.
            if (GetAnimation() != nullptr && (!m_sPendingIdleAction.IsEmpty() || !m_sPendingPresetHook.IsEmpty()))
                PlayPendingActions(BoolProp(params, "Force"));
            return;
        case kEventAttack:
        case kEventAttackIf: RequestEventAttack(iCallbackId, params); return;
        default: break;
    }
    if (CAIState* pState = GetCurrentState()) pState->OnCallback(iCallbackId, params);
}
