// The walking-entity script component's input methods and properties, and the
// reaction's dodge properties, registered by StartPlayerInput.
#include "game/components/camera/input/InputScriptRows.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/life/reactions/PlayerReactionComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"

namespace {

using CWalking = CWalkingEntityScriptComponent;
using base::file::CRntFile;

// Only the player carries an input and a reaction component: on another entity these rows do nothing.
CInputComponent* InputOf(CWalking& script) {
    // The cached slot hands back a plain CComponent, so the type is tested before the cast. A
    // script without an owner, or an owner without this component, gives nullptr, which the
    // handlers below check before they use the result.
    CEntity* pOwner = script.GetOwner();
    CComponent* pInput = pOwner != nullptr ? pOwner->GetCachedComponent(E_CACHED_INPUT) : nullptr;
    return CTypedObject::IsA(pInput, CInputComponent::GetStaticType()) ? static_cast<CInputComponent*>(pInput)
                                                                       : nullptr;
}

CPlayerReactionComponent* ReactionOf(CWalking& script) {
    CEntity* pOwner = script.GetOwner();
    CComponent* pReaction = pOwner != nullptr ? pOwner->GetCachedComponent(E_CACHED_REACTION) : nullptr;
    return CTypedObject::IsA(pReaction, CPlayerReactionComponent::GetStaticType())
               ? static_cast<CPlayerReactionComponent*>(pReaction)
               : nullptr;
}

// The action names of the arguments from letter iFirst on: "MoveRight" and
// "MoveLeft" set the direction blocks, other names match exactly, names of no
// action are skipped. False when a value other than a text is met.
struct SNames {
    // One slot for each argument letter is enough, because ReadNames stores at most one action per
    // letter. iCount counts the stored actions, iNames counts the texts read, known or not.
    EInputAction aActions[SScriptCallArgs::kMaxLetters] = {};
    int32_t iCount = 0;
    int32_t iNames = 0;
    bool bRight = false;
    bool bLeft = false;
};

// Walks the letters and the packed values in step: each 's' consumes one string, so the read
// position must already stand at the value of letter iFirst. With the letters "fss" and iFirst 1,
// the float must have been read first. On false, names may be partly filled, and the callers drop
// it.
bool ReadNames(SScriptCallArgs& args, int32_t iFirst, SNames& names) {
    for (int32_t i = iFirst; i < SScriptCallArgs::kMaxLetters && args.m_szLetters[i] != '\0'; ++i) {
        if (args.m_szLetters[i] != 's') return false;
        char acName[CRntFile::kTextFieldSize] = {};
        if (args.m_values.ReadString(acName) == 0) return false;
        // Counted before the name is matched, so a caller can tell "no names given" from "only
        // unknown names given".
        ++names.iNames;
        if (std::strcmp(acName, "MoveRight") == 0) {
            names.bRight = true;
        } else if (std::strcmp(acName, "MoveLeft") == 0) {
            names.bLeft = true;
        } else if (EInputAction eAction = CInputComponent::ActionFromNameExact(acName); eAction != E_INPUT_NONE) {
            names.aActions[names.iCount++] = eAction;
        }
    }
    return true;
}

// The first value is a time, the rest are action names. Without names the call acts on the whole
// input, with names only on those actions. A single unknown name gives iNames 1 and iCount 0, so
// it still goes to BlockInput, with an empty action list, and does not reset everything. No
// handler in this table adds a result, so the count returned is the one found on entry.
int IgnoreInputFor(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CInputComponent* pInput = InputOf(script);
    if (pInput == nullptr || args.m_szLetters[0] != 'f') return results.GetCount();
    // Rewinds once. The float read leaves the position at the first name, where ReadNames goes on.
    args.m_values.Seek(0, 0);
    float fTime = 0.0f;
    if (args.m_values.ReadFormat("f", &fTime) == 0) return results.GetCount();
    SNames names;
    if (!ReadNames(args, 1, names)) return results.GetCount();
    if (names.iNames == 0) {
        // The ignored actions are reset before the new time is applied. A positive time goes
        // through ResetInput, zero or a negative one only sets the suspend time.
        pInput->ResetIgnoreInput();
        if (fTime > 0.0f) {
            pInput->ResetInput(fTime);
        } else {
            pInput->SetSuspendTime(fTime);
        }
        return results.GetCount();
    }
    pInput->BlockInput(names.aActions, names.iCount, fTime, names.bRight, names.bLeft, true);
    return results.GetCount();
}

int IgnoreInput(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CInputComponent* pInput = InputOf(script);
    if (pInput == nullptr) return results.GetCount();  // the class may not give the entity this component
    args.m_values.Seek(0, 0);
    SNames names;
    // All arguments are names here, so reading starts at letter 0. One value that is not a text
    // cancels the whole call, even if valid names came before it. A call without arguments still
    // reaches the component, with a count of 0.
    if (ReadNames(args, 0, names)) pInput->IgnoreInput(names.aActions, names.iCount, names.bRight, names.bLeft);
    return results.GetCount();
}

int ResetIgnoreInput(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CInputComponent* pInput = InputOf(script)) pInput->ResetIgnoreInput();
    return results.GetCount();
}

// "ssb": function, actions, strict flag.
int SetCallback(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results,
                CInputComponent::ECallback eWhich) {
    // Shared by the three callback methods, eWhich selects the slot. If the three values can't be
    // read, the callback set earlier stays as it is.
    CInputComponent* pInput = InputOf(script);
    if (pInput == nullptr) return results.GetCount();  // the class may not give the entity this component
    char acFunction[CRntFile::kTextFieldSize] = {};
    char acActions[CRntFile::kTextFieldSize] = {};
    uint8_t uStrict = 0;
    if (args.m_values.ReadFormatFromStart("ssb", acFunction, acActions, &uStrict) == 0) return results.GetCount();
    uint32_t uMask = 0;
    if (eWhich == CInputComponent::E_CALLBACK_TRIGGERED) {
        // A comma-separated list, matched without regard to case.
        char* pSave = nullptr;
        // strtok_r cuts the local buffer in place and skips empty fields, so "A,,B" yields two
        // names whose values are combined into one mask. Blanks are not trimmed: "A, B" looks up "
        // B" with its space.
        for (char* pName = strtok_r(acActions, ",", &pSave); pName != nullptr; pName = strtok_r(nullptr, ",", &pSave))
            uMask |= CInputComponent::ActionFromName(pName);
    } else {
        // Pressed and released callbacks take one action: the whole text is compared, so a comma
        // list is not split here.
        uMask = CInputComponent::ActionFromNameExact(acActions);
    }
    pInput->SetCallback(eWhich, acFunction, uMask, uStrict != 0);
    return results.GetCount();
}

int CallbackOnInputTriggered(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    return SetCallback(script, args, results, CInputComponent::E_CALLBACK_TRIGGERED);
}
int CallbackOnInputReleased(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    return SetCallback(script, args, results, CInputComponent::E_CALLBACK_RELEASED);
}
int CallbackOnInputPressed(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    return SetCallback(script, args, results, CInputComponent::E_CALLBACK_PRESSED);
}

// The rows with "ssb" have a fixed argument list. IgnoreInputFor and IgnoreInput take a varying
// number of names and check the argument letters themselves.
const SWalkingEntityScriptMethodRow kMethodRows[] = {
    {"IgnoreInputFor", nullptr, &IgnoreInputFor},
    {"IgnoreInput", nullptr, &IgnoreInput},
    {"ResetIgnoreInput", nullptr, &ResetIgnoreInput},
    {"CallbackOnInputTriggered", "ssb", &CallbackOnInputTriggered},
    {"CallbackOnInputReleased", "ssb", &CallbackOnInputReleased},
    {"CallbackOnInputPressed", "ssb", &CallbackOnInputPressed},
};

// One function serves both directions: with bSet the value is read from bValue, otherwise it is
// written there. False tells the caller that the property was not handled.
bool InSprintTutorial(CWalking& script, bool& bValue, bool bSet) {
    CInputComponent* pInput = InputOf(script);
    if (pInput == nullptr) return false;  // the class may not give the entity this component
    if (bSet) {
        pInput->SetInSprintTutorial(bValue);
    } else {
        bValue = pInput->IsInSprintTutorial();
    }
    return true;
}

// The dodge queries are read-only.
template <bool (CPlayerReactionComponent::*Query)()>
bool DodgeQuery(CWalking& script, bool& bValue, bool bSet) {
    // A write is refused with false, just like a missing reaction component, and bValue is left
    // untouched in both cases.
    CPlayerReactionComponent* pReaction = ReactionOf(script);
    if (pReaction == nullptr || bSet) return false;
    bValue = (pReaction->*Query)();
    return true;
}

const SWalkingEntityBoolPropertyRow kBoolRows[] = {
    {"InSprintTutorial", &InSprintTutorial},
    {"IsDodging", &DodgeQuery<&CPlayerReactionComponent::IsDodging>},
    {"IsDodgingLeft", &DodgeQuery<&CPlayerReactionComponent::IsDodgingLeft>},
    {"IsDodgingRight", &DodgeQuery<&CPlayerReactionComponent::IsDodgingRight>},
};

}  // namespace

// Both tables must be named here and in UnregisterInputScriptRows, so a table added to one
// function has to be added to the other.
void RegisterInputScriptRows() {
    RegisterWalkingEntityScriptMethodRows(kMethodRows);
    RegisterWalkingEntityScriptPropertyRows(kBoolRows);
}

void UnregisterInputScriptRows() {
    UnregisterWalkingEntityScriptMethodRows(kMethodRows);
    UnregisterWalkingEntityScriptPropertyRows(kBoolRows);
}
