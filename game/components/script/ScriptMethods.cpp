// The script component's method table and its built-in rows: components,
// variables, messages, lifetime, the AI messages, the entity loops, and the
// answers of the rows whose components are served by rows registered later.
#include "game/components/script/ScriptMethods.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntList.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Log.h"
#include "base/math/Vector3D.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptEntityAngles.h"
#include "game/components/script/ScriptMessageValues.h"
#include "game/components/script/ScriptNumbers.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/core/types/SVariable.h"
#include "game/world/fx/FXComponent.h"

using base::file::CRntFile;
using base::global::CGlobalRntStringsMng;
using base::global::CRntList;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

using TText = char[CRntFile::kTextFieldSize];

// Each handler unpacks typed values from the call's record, acts on the owning entity or one of
// its components, and returns how many results the script gets. The record is a stream with a read
// position, so values must be read in the order the script passed them, and helpers that read the
// leading ones leave the rest for their caller. Results are pushed first and counted afterwards. A
// handler may instead decline, which leaves the call to rows registered later. The rows sit in one
// table that is created on first use and that other component families extend or shrink at run
// time.
constexpr const char* kNoAnimationComponent = "No animation component for entity";
// Time step of "ForceUpdate".
constexpr float kForcedUpdateStep = 0.0333333f;

// Returns the record's own stream, not a copy: a ReadFormat after ReadFormatFromStart goes on
// where that one stopped, and several handlers below depend on this.
CRntFile& Values(SScriptCallArgs& args) { return args.m_values; }

// The letters the record holds.
size_t LetterCount(const SScriptCallArgs& args) { return strnlen(args.m_szLetters, SScriptCallArgs::kMaxLetters); }

// The variable "m_<name>" of the object, or null.
const SVariable* FindShortVariable(const CTypedObject& object, const char* pName) {
    // The size is exact: two bytes for "m_", at most kTextFieldSize - 1 letters of the name and
    // the terminator. The name "speed" is looked up as "m_speed".
    char acFull[CRntFile::kTextFieldSize + 2] = "m_";
    std::strncat(acFull, pName, CRntFile::kTextFieldSize - 1);
    return object.FindVariable(acFull);
}

// --- Components, variables, messages and lifetime ---

int HasComponent(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    // Only presence counts here, so a disabled component also gives true; IsComponentEnabled tells
    // the two apart.
    CEntity* pEntity = script.GetOwner();
    TText acKey = {};
    Values(args).ReadFormatFromStart("s", acKey);
    results.PushBool(pEntity->GetComponentByName(acKey) != nullptr);
    return results.GetCount();
}

// Builds one table with the component key as name and its enabled state as value, so a disabled
// component is listed with false rather than left out. Null entries in the entity's list are
// skipped.
int GetComponents(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    CProps props;
    for (CComponent* pComponent : pEntity->GetComponents()) {
        if (pComponent != nullptr) props.SetBool(pComponent->GetKey(), pComponent->IsEnabled());
    }
    results.PushTable(props);
    return results.GetCount();
}

// Diagnostic only; the script receives its last argument back.
int GetComponentVariables(CScriptComponent&, SScriptCallArgs&, CScriptMethodResults&) { return 1; }

// The variable's own type decides which kind of result is pushed, so the script needs no type
// argument. The getters report success, and a value is pushed only then.
int GetValue(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    TText acKey = {};
    TText acName = {};
    Values(args).ReadFormatFromStart("ss", acKey, acName);
    CComponent* pComponent = pEntity->GetComponentByName(acKey);
    // A component or variable the entity lacks answers nothing.
    const SVariable* pVariable = pComponent != nullptr ? FindShortVariable(*pComponent, acName) : nullptr;
    if (pVariable == nullptr) return 1;  // no such variable
    switch (pVariable->m_iType) {
        case SVariable::kFloat: {
            float fValue = 0.0f;
            if (pVariable->GetFloat(pComponent, fValue)) results.PushFloat(fValue);
            break;
        }
        case SVariable::kInt: {
            int32_t iValue = 0;
            if (pVariable->GetInt(pComponent, iValue)) results.PushInt(iValue);
            break;
        }
        case SVariable::kBool: {
            bool bValue = false;
            if (pVariable->GetBool(pComponent, bValue)) results.PushBool(bValue);
            break;
        }
        case SVariable::kString: {
            CRntString sValue;
            if (pVariable->GetString(pComponent, sValue)) results.PushString(sValue.CStr());
            break;
        }
        default: break;
    }
    // A getter that fails, or a type other than the four above, has pushed nothing; the count 0
    // then becomes 1, the same answer as for a missing variable.
    return results.GetCount() > 0 ? results.GetCount() : 1;
}

// The component under the key and its variable "m_<name>" from the record's two texts.
const SVariable* ReadValueTarget(CScriptComponent& script, SScriptCallArgs& args, CComponent*& pComponent) {
    // Shared first half of the three SetValue handlers. It must run before they read their value,
    // because it leaves the stream just behind the two texts. A variable that is not null implies
    // that pComponent is not null either.
    CEntity* pEntity = script.GetOwner();
    TText acKey = {};
    TText acName = {};
    Values(args).ReadFormatFromStart("ss", acKey, acName);
    pComponent = pEntity->GetComponentByName(acKey);
    return pComponent != nullptr ? FindShortVariable(*pComponent, acName) : nullptr;
}

// Serves both numeric types, since a script number arrives as a float. For an int variable the
// fraction is dropped and the range is clamped: 3.9 writes 3, -3.9 writes -3, and 1e10 writes
// 2147483647.
int SetValueNumber(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CComponent* pComponent = nullptr;
    const SVariable* pVariable = ReadValueTarget(script, args, pComponent);
    float fValue = 0.0f;
    Values(args).ReadFormat("f", &fValue);
    bool bWritten = false;
    if (pVariable != nullptr && pVariable->m_iType == SVariable::kFloat) {
        bWritten = pVariable->SetFloat(pComponent, fValue);
    } else if (pVariable != nullptr && pVariable->m_iType == SVariable::kInt) {
        bWritten = pVariable->SetInt(pComponent, TruncateScriptNumber(fValue));
    }
    // One false covers a missing component, a missing variable, a variable of another type and a
    // setter that refused the value.
    results.PushBool(bWritten);
    return results.GetCount();
}

// Writes bool variables only. A flag sent to an int or float variable is not converted; the script
// gets false and the variable keeps its value.
int SetValueFlag(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CComponent* pComponent = nullptr;
    const SVariable* pVariable = ReadValueTarget(script, args, pComponent);
    uint8_t uFlag = 0;
    Values(args).ReadFormat("b", &uFlag);
    const bool bWritten =
        pVariable != nullptr && pVariable->m_iType == SVariable::kBool && pVariable->SetBool(pComponent, uFlag != 0);
    results.PushBool(bWritten);
    return results.GetCount();
}

// Writes string variables only, with no parsing of text into numbers. The && order matters: the
// type is tested before the setter touches the component.
int SetValueText(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CComponent* pComponent = nullptr;
    const SVariable* pVariable = ReadValueTarget(script, args, pComponent);
    TText acText = {};
    Values(args).ReadFormat("s", acText);
    const bool bWritten =
        pVariable != nullptr && pVariable->m_iType == SVariable::kString && pVariable->SetString(pComponent, acText);
    results.PushBool(bWritten);
    return results.GetCount();
}

int PrintValues(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    TText acKey = {};
    Values(args).ReadFormatFromStart("s", acKey);
    if (CComponent* pComponent = pEntity->GetComponentByName(acKey)) {
        pComponent->PrintVariables();
    }
    // The answer is true even when no component has the key, so it does not tell whether anything
    // was printed.
    results.PushBool(true);
    return results.GetCount();
}

int SetCompEnabled(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    TText acKey = {};
    uint8_t uFlag = 0;
    // The key comes before the flag here, the reverse of SetComponentEnabled, which takes the flag
    // first and then a list of keys.
    Values(args).ReadFormatFromStart("sb", acKey, &uFlag);
    if (CComponent* pComponent = pEntity->GetComponentByName(acKey)) {
        pComponent->SetEnabled(uFlag != 0);
    }
    return 0;
}

// Reads the leading flag of a "b then texts" record; false when the record holds none.
bool ReadLeadingFlag(SScriptCallArgs& args, bool& bFlag) {
    uint8_t uFlag = 0;
    // The letters are tested first so that an empty record is not read at all. On false bFlag
    // keeps the caller's value; on true the stream stands at the first text, where the callers'
    // loops go on.
    if (LetterCount(args) == 0 || Values(args).ReadFormatFromStart("b", &uFlag) == 0) return false;
    bFlag = uFlag != 0;
    return true;
}

// The texts name exceptions, not targets. Letters "b" alone apply the flag to the whole entity,
// while "bss" applies it with the two named components left out.
int SetEnabled(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    bool bFlag = false;
    if (!ReadLeadingFlag(args, bFlag)) return 0;
    CRntList<CRntString> keys;
    // Letter 0 is the flag already read, so the loop starts at 1. For "bss" it runs for i = 1 and
    // 2 and reads two keys.
    for (size_t i = 1; i < LetterCount(args); ++i) {
        TText acKey = {};
        Values(args).ReadFormat("s", acKey);
        keys.PushBack(CRntString(acKey));
    }
    if (keys.IsEmpty()) {
        pEntity->SetComponentsEnabled(bFlag);
    } else {
        pEntity->SetComponentsEnabledExcept(keys, bFlag);
    }
    return 0;
}

// Here the texts are the components to change, unlike in SetEnabled. A key the entity lacks is
// skipped and the remaining keys are still handled; a flag without keys changes nothing.
int SetComponentEnabled(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    bool bFlag = false;
    if (!ReadLeadingFlag(args, bFlag)) return 0;
    for (size_t i = 1; i < LetterCount(args); ++i) {
        TText acKey = {};
        Values(args).ReadFormat("s", acKey);
        if (CComponent* pComponent = pEntity->GetComponentByName(acKey)) pComponent->SetEnabled(bFlag);
    }
    return 0;
}

int IsComponentEnabled(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    TText acKey = {};
    Values(args).ReadFormatFromStart("s", acKey);
    const CComponent* pComponent = pEntity->GetComponentByName(acKey);
    // A missing component gives false, just like a disabled one; a script that must tell them
    // apart asks HasComponent as well.
    results.PushBool(pComponent != nullptr && pComponent->IsEnabled());
    return results.GetCount();
}

int SetVisible(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    uint8_t uFlag = 0;
    Values(args).ReadFormatFromStart("b", &uFlag);
    script.GetOwner()->SetComponentsVisible(uFlag != 0);
    return 0;
}

int ForceUpdate(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    // Runs the entity's update inside the script call with a fixed step of about a thirtieth of a
    // second, whatever time has really passed. Two calls in a row advance it by about 0.067
    // seconds.
    script.GetOwner()->Update(kForcedUpdateStep, false);
    return 0;
}

int IsAI(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    // Tests the same cached slot as SendToAI, so false here also means that the AI messages below
    // are dropped for this entity.
    results.PushBool(pEntity->GetCachedComponent(E_CACHED_AI) != nullptr);
    return results.GetCount();
}

// The values after the record's first uLead letters, copied into the message
// by the script's format when that format agrees with them; false otherwise.
bool CopyScriptValues(SScriptCallArgs& args, size_t uLead, const char* pFormat, SComponentMessage& message) {
    // One byte more than is copied, and zeroed, so the letters end in a terminator even when the
    // record fills its whole array.
    char acLetters[SScriptCallArgs::kLetterSize + 1] = {};
    std::memcpy(acLetters, args.m_szLetters, SScriptCallArgs::kLetterSize);
    // The bound is tested first, so acLetters + uLead points at the terminator at the furthest.
    // The format is text written by the script, so it is compared with the record's real letters
    // before any value is copied by it.
    if (uLead > SScriptCallArgs::kLetterSize || !ScriptFormatMatchesRecord(pFormat, acLetters + uLead)) return false;
    // Copies from the current read position, so the caller must have read exactly the uLead
    // leading values before.
    Values(args).CopyFormat(message.m_Parameters, pFormat);
    // Writing left the position behind the last value; the receiver has to find the first one.
    message.m_Parameters.Seek(0, 0);
    return true;
}

int SendMsg(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    // The table row gives no letters for this method, so the handler checks the fixed part itself.
    // A record with fewer than four letters fails the comparison too, and nothing is sent.
    if (std::strncmp(args.m_szLetters, "ssbs", 4) != 0) return 0;
    TText acKey = {};
    TText acName = {};
    uint8_t uSet = 0;
    TText acFormat = {};
    // The four values read here are the lead of 4 passed to CopyScriptValues. For letters "ssbsf"
    // with the format text "f", the float behind them becomes the message's only parameter.
    Values(args).ReadFormatFromStart("ssbs", acKey, acName, &uSet, acFormat);
    SComponentMessage message(CRntString(acKey), CRntString(acName), uSet != 0 ? E_MESSAGE_SET : E_MESSAGE_QUERY);
    if (!CopyScriptValues(args, 4, acFormat, message)) return 0;
    pEntity->SendMessage(message);
    return 0;
}

// Like SendMsg, but the third value is a text that names the wanted result, and it also chooses
// the kind of message. The answer comes back in the message's own parameters.
int SendMsgRet(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    if (std::strncmp(args.m_szLetters, "ssss", 4) != 0) return 0;
    TText acKey = {};
    TText acName = {};
    TText acResult = {};
    TText acFormat = {};
    Values(args).ReadFormatFromStart("ssss", acKey, acName, acResult, acFormat);
    // No result wanted means a set message; any other text makes it a query.
    const bool bSet = acResult[0] == '\0';
    SComponentMessage message(CRntString(acKey), CRntString(acName), bSet ? E_MESSAGE_SET : E_MESSAGE_QUERY);
    if (!CopyScriptValues(args, 4, acFormat, message)) return 0;
    pEntity->SendMessage(message);
    // Only a single letter names a result type. A longer text such as "ff" still sends the query,
    // but its answer is not returned.
    if (bSet || acResult[1] != '\0') return 0;
    // The stream that carried the script's values out now holds the reply, so each case reads from
    // the start again. If nothing can be read, the preset false, 0 or empty text is pushed.
    CRntFile& answer = message.m_Parameters;
    switch (acResult[0]) {
        case 'b': {
            uint8_t uValue = 0;
            answer.ReadFormatFromStart("b", &uValue);
            results.PushBool(uValue != 0);
            break;
        }
        case 'f': {
            float fValue = 0.0f;
            answer.ReadFormatFromStart("f", &fValue);
            results.PushFloat(fValue);
            break;
        }
        case 's': {
            TText acValue = {};
            answer.ReadFormatFromStart("s", acValue);
            results.PushString(acValue);
            break;
        }
        default: break;
    }
    return results.GetCount();
}

int DelMeIn(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    float fSeconds = 0.0f;
    Values(args).ReadFormatFromStart("f", &fSeconds);
    // Zero, a negative number and NaN all fail this test and take the same path as DelMe, without
    // a delay.
    if (fSeconds > 0.0f) {
        pEntity->DestroyIn(fSeconds);
    } else {
        pEntity->Destroy();
    }
    return 0;
}

int DelMe(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    script.GetOwner()->Destroy();
    return 0;
}

int PrintComponents(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    for (CComponent* pComponent : pEntity->GetComponents()) {
        if (pComponent == nullptr) continue;
        // The two states are queried separately, so the manual mark is printed independently of
        // ENABLED or DISABLED.
        LOG_DEBUG("script", "%s %s%s", pComponent->GetKey().CStr(), pComponent->IsEnabled() ? "ENABLED" : "DISABLED",
                  pComponent->IsEnabledManually() ? " (ENABLED_MANUALLY)" : "");
    }
    return 0;
}

// --- AI messages ---

// Sends the set message with the record's values to "AI" when the entity has an AI component.
int SendToAI(CScriptComponent& script, SScriptCallArgs& args, const CRntString& sMessage, const char* pLetters) {
    CEntity* pEntity = script.GetOwner();
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    // Checked before the message is built, so on an entity without AI the call is accepted and
    // does nothing.
    if (pEntity->GetCachedComponent(E_CACHED_AI) == nullptr) return 0;  // the entity has no AI
    SComponentMessage message(pKeys->m_sAI, sMessage, E_MESSAGE_SET);
    // No caller has read the record, but the copy starts at the current position, so it is set to
    // the first value here rather than assumed to be there.
    Values(args).Seek(0, 0);
    // The letters are not compared with the record as in CopyScriptValues, because they come from
    // the handlers below and not from the script. They must stay equal to the letters of the
    // handler's table row.
    Values(args).CopyFormat(message.m_Parameters, pLetters);
    message.m_Parameters.Seek(0, 0);
    pEntity->SendMessage(message);
    return 0;
}

int SetCanInvoke(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    return SendToAI(script, args, pKeys->m_sSetCanInvoke, "b");
}

int SetBookParams(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    // Five flags are forwarded in the script's order without being interpreted; changing their
    // number means changing the row's letters as well.
    return SendToAI(script, args, pKeys->m_sSetBookParams, "bbbbb");
}

int SetBookTimeParams(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    // Same forwarding as SetBookParams, with five floats in place of the flags.
    return SendToAI(script, args, pKeys->m_sSetBookTimeParams, "fffff");
}

// --- Entity loops ---

int PlayEntityLoop(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    TText acSound = {};
    float afValues[4] = {};
    uint8_t uFlag = 0;
    Values(args).ReadFormatFromStart("sffffb", acSound, &afValues[0], &afValues[1], &afValues[2], &afValues[3], &uFlag);
    // The four numbers go on in the order the script gave them. The empty text and the two zeros
    // are fixed here and cannot be set from a script.
    pEntity->CreatePositionalSound(CRntString(acSound), afValues[0], afValues[1], afValues[2], afValues[3],
                                   CRntString(""), uFlag != 0, 0.0f, 0.0f);
    return 0;
}

int StopEntityLoop(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    TText acSound = {};
    Values(args).ReadFormatFromStart("s", acSound);
    // The sound is found by the name given to PlayEntityLoop. The zero is the fade, which only
    // StopEntityLoopWithFade lets the script choose.
    pEntity->StopPositionalSoundByName(CRntString(acSound), 0.0f);
    return 0;
}

int StopEntityLoopWithFade(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEntity* pEntity = script.GetOwner();
    TText acSound = {};
    float fFade = 0.0f;
    Values(args).ReadFormatFromStart("sf", acSound, &fFade);
    pEntity->StopPositionalSoundByName(CRntString(acSound), fFade);
    return 0;
}

// --- Rows whose component rows come later ---

// The four action rows without an animation component; with one, the animation's rows answer.
int SetActionWithoutAnimation(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CEntity* pEntity = script.GetOwner();
    // Built-in rows come before registered ones, so without declining here this row would hide the
    // animation's rows of the same name and letters.
    if (pEntity->GetCachedComponent(E_CACHED_ANIMATION) != nullptr) {
        return kScriptMethodDeclined;
    }
    // The failure is reported as a text result, which the script can tell from a normal return; no
    // error is raised.
    results.PushString(kNoAnimationComponent);
    return results.GetCount();
}

// The entity's effects component under "FX", or null: most scripted entities have none.
CFXComponent* EffectsOf(CScriptComponent& script) {
    // Looked up again on each call and not kept, so no pointer can outlive the component between
    // two script calls.
    return script.GetOwner()->GetComponent<CFXComponent>(CRntString("FX"));
}

// Fades the model in over the seconds.
int FXDisolve(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    float fSeconds = 0.0f;
    Values(args).ReadFormatFromStart("f", &fSeconds);
    if (CFXComponent* pEffects = EffectsOf(script)) pEffects->StartModelFade(fSeconds);
    return 0;
}

int SetSelectedFXEnabled(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    uint8_t uOn = 0;
    Values(args).ReadFormatFromStart("b", &uOn);
    // Without an effects component the call is silently ignored, as in FXDisolve.
    if (CFXComponent* pEffects = EffectsOf(script)) pEffects->SetSelectedFXEnabled(uOn != 0);
    return 0;
}

// "RotateTo" without an animation component (own reference); with one, the animation's row answers.
int RotateToWithoutAnimation(CScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    if (script.GetAnimation() != nullptr) return kScriptMethodDeclined;
    CEntity* pEntity = script.GetOwner();
    float afVector[3] = {};
    uint8_t uFirst = 0;
    // Only the first four of the row's six values are read; the last two flags have no influence
    // on this answer.
    Values(args).ReadFormatFromStart("fffb", &afVector[0], &afVector[1], &afVector[2], &uFirst);
    const CVector3D vAngles(afVector[0], afVector[1], afVector[2]);
    // The first flag selects between storing the three numbers as the entity's angles and passing
    // the same numbers on as its direction.
    if (uFirst != 0) {
        StoreEntityAngles(*pEntity, vAngles);
    } else {
        pEntity->SetDirection(vAngles);
    }
    return 0;
}

// Rows may share a name when their letters differ, as the three SetValue rows do. The array has
// static lifetime, so the table can refer to it for the whole run.
const SScriptMethodRow kBuiltInRows[] = {
    {"HasComponent", "s", HasComponent},
    {"GetComponents", nullptr, GetComponents},
    {"GetComponentVariables", "s", GetComponentVariables},
    {"GetValue", "ss", GetValue},
    {"SetValue", "ssf", SetValueNumber},
    {"SetValue", "ssb", SetValueFlag},
    {"SetValue", "sss", SetValueText},
    {"PrintValues", "s", PrintValues},
    {"SetCompEnabled", "sb", SetCompEnabled},
    {"SetEnabled", nullptr, SetEnabled},
    {"SetComponentEnabled", nullptr, SetComponentEnabled},
    {"IsComponentEnabled", nullptr, IsComponentEnabled},
    {"SetVisible", "b", SetVisible},
    {"ForceUpdate", nullptr, ForceUpdate},
    {"IsAI", nullptr, IsAI},
    {"SendMsg", nullptr, SendMsg},
    {"SendMsgRet", nullptr, SendMsgRet},
    {"DelMeIn", "f", DelMeIn},
    {"DelMe", nullptr, DelMe},
    {"PrintComponents", nullptr, PrintComponents},
    {"SetAction", "sb", SetActionWithoutAnimation},
    {"SetAction", "sbb", SetActionWithoutAnimation},
    {"SetAction", "sbbb", SetActionWithoutAnimation},
    {"SetActionNoInterpolation", "sb", SetActionWithoutAnimation},
    {"RotateTo", "fffbbb", RotateToWithoutAnimation},
    {"SetCanInvoke", "b", SetCanInvoke},
    {"SetBookParams", "bbbbb", SetBookParams},
    {"SetBookTimeParams", "fffff", SetBookTimeParams},
    {"FXDisolve", "f", FXDisolve},
    {"SetSelectedFXEnabled", "b", SetSelectedFXEnabled},
    {"PlayEntityLoop", "sffffb", PlayEntityLoop},
    {"StopEntityLoop", "s", StopEntityLoop},
    {"StopEntityLoopWithFade", "sf", StopEntityLoopWithFade},
};

}  // namespace

TScriptMethodTable<CScriptComponent>& GetScriptMethodTable() {
    // Created on the first call, so a family may register its rows during start-up without
    // depending on the order in which source files are initialized. The row count is computed, so
    // a new built-in row needs no other change.
    static TScriptMethodTable<CScriptComponent> s_table(kBuiltInRows, sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]));
    return s_table;
}

// The order of registration matters: an earlier row that does not decline keeps a later one with
// the same name and letters from being reached.
bool RegisterScriptMethodRows(const SScriptMethodRow* pRows, size_t uCount) {
    return GetScriptMethodTable().Register(pRows, uCount);
}

// The block is found by the address of its first row, so the pointer must be the one used for
// registering; an equal copy of the rows is not recognized.
bool UnregisterScriptMethodRows(const SScriptMethodRow* pRows) { return GetScriptMethodTable().Unregister(pRows); }
