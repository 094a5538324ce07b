// CAnimationComponent: the component messages that reach the animation.
#include <strings.h>

#include "base/file/RntFile.h"
#include "engine/items/models/SkeletalModelAnimation.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// The text at the start of the stream; false when there is none.
bool ReadText(CRntFile& params, CRntString& sOut) {
    // Rewinds first, so the result does not depend on where the cursor was left. On failure sOut
    // is untouched, and callers return before they overwrite a member.
    params.Seek(0, 0);
    char acText[CRntFile::kTextFieldSize] = {};
    if (params.GetCursor() >= params.GetSize() || params.ReadFormat("s", acText) == 0) return false;
    // The last byte is forced to zero so that a text filling the whole buffer still ends inside
    // it.
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    sOut = CRntString(acText);
    return true;
}

// Writes the text as the query's answer.
int32_t WriteText(CRntFile& params, const CRntString& sText) {
    // A string may have no character data, so a null pointer is replaced by an empty text before
    // it reaches the format writer.
    const char* pText = sText.CStr() != nullptr ? sText.CStr() : "";
    return params.WriteFormat("s", pText) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
}

}  // namespace

// Reads the whole description in one call, then creates the action and fills in the fields that
// CreateAction does not take.
int32_t CAnimationComponent::HandleCreateActionMessage(CRntFile& params) {
    params.Seek(0, 0);
    char acName[CRntFile::kTextFieldSize] = {};
    char acPath[CRntFile::kTextFieldSize] = {};
    char acNext[CRntFile::kTextFieldSize] = {};
    char acGroups[CRntFile::kTextFieldSize] = {};
    int32_t iPriority = 0;
    uint8_t uLoop = 0, uRoot = 0, uExtra = 0, uNoBlendOut = 0, uModelUpdate = 0;
    float fBlend = 0.0f;
    // The arguments must match the format letter by letter: four texts, an int, three bytes, a
    // float, two bytes. The flags are read into uint8_t and turned into bool afterwards.
    params.ReadFormat("ssssibbbfbb", acName, acPath, acNext, acGroups, &iPriority, &uLoop, &uRoot, &uExtra, &fBlend,
                      &uNoBlendOut, &uModelUpdate);
    // A stream cut short leaves the defaults; an action needs a name.
    if (acName[0] == '\0') return E_MESSAGE_FAILED;
    CAction* pAction = CreateAction(CRntString(acName), acPath, uLoop != 0, iPriority);
    if (pAction == nullptr) return E_MESSAGE_FAILED;  // the message names no known action
    // An empty next action leaves what CreateAction set up, whereas the groups are always written,
    // with kDefaultGroup standing in for an empty field.
    if (acNext[0] != '\0') pAction->m_sNextAction = CRntString(acNext);
    pAction->m_sGroups = CRntString(acGroups[0] != '\0' ? acGroups : kDefaultGroup);
    pAction->m_bRootControlled = uRoot != 0;
    pAction->m_fBlendTime = fBlend;
    // The blend time is kept twice, in the action and in its playback, so both must be set
    // together. An action may have no playback yet.
    if (pAction->m_pPlayback != nullptr) pAction->m_pPlayback->SetBlendValue(fBlend);
    pAction->m_bExtraFlag = uExtra != 0;
    pAction->m_bNoBlendOut = uNoBlendOut != 0;
    pAction->m_bModelUpdate = uModelUpdate != 0;
    return E_MESSAGE_HANDLED;
}

// Matches the message name without regard to case and hands whatever it does not know to
// CComponent. Queries answer into the same stream that carries a command's parameters. Apart from
// ControlsDisplacement, the commands do not look at the direction.
int32_t CAnimationComponent::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName == nullptr) return CComponent::OnMessage(message);  // an unnamed message
    CRntFile& params = message.m_Parameters;
    const auto is = [pName](const char* szName) { return strcasecmp(pName, szName) == 0; };
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    CRntString sText;
    if (is("CreateAction")) return HandleCreateActionMessage(params);
    if (is("SetAction")) {
        params.Seek(0, 0);
        char acName[CRntFile::kTextFieldSize] = {};
        uint8_t uForce = 0;
        // The count is not checked: a stream that ends after the name leaves uForce at 0. The
        // message counts as handled whether or not SetAction starts something.
        params.ReadFormat("sb", acName, &uForce);
        SetAction(CRntString(acName), uForce != 0, false, true);
        return E_MESSAGE_HANDLED;
    }
    if (is("SetInitialAction")) {
        if (!ReadText(params, sText)) return E_MESSAGE_FAILED;
        m_sInitialAction = sText;
        return E_MESSAGE_HANDLED;
    }
    if (is("SetInitialDefaulLoop")) {
        if (!ReadText(params, sText)) return E_MESSAGE_FAILED;
        m_sInitialDefaultLoop = sText;
        return E_MESSAGE_HANDLED;
    }
    if (is("SetCurrentPrefix")) {
        if (!ReadText(params, sText)) return E_MESSAGE_FAILED;
        m_sPrefix = sText;
        // The current action is set again under its own name, and forced, because it is already
        // the running one; the new prefix has to be stored before that. With no current action,
        // only the prefix changes.
        if (m_pCurrentAction != nullptr) SetAction(m_pCurrentAction->m_sName, true, false, true);
        return E_MESSAGE_HANDLED;
    }
    if (is("ControlsDisplacement") && bSet) {
        params.Seek(0, 0);
        uint8_t u = 0;
        // Here a failed read must be caught, since the initial 0 would otherwise pass for a sent
        // "false" and switch the flag off.
        if (params.GetCursor() >= params.GetSize() || params.ReadFormat("b", &u) != 1) return E_MESSAGE_FAILED;
        m_bControlsDisplacement = u != 0;
        return E_MESSAGE_HANDLED;
    }
    if (is("SetDefaultLoop")) {
        if (!ReadText(params, sText)) return E_MESSAGE_FAILED;
        // Unlike SetDefaultLoop, a running temporary loop keeps its timer.
        m_sDefaultLoop = sText;
        return E_MESSAGE_HANDLED;
    }
    // These names are queries only. Sent as a set message, they fall through to CComponent.
    if (!bSet) {
        if (is("GetDefaultLoop")) return WriteText(params, m_sDefaultLoop);
        if (is("CurrentPrefix")) return WriteText(params, m_sPrefix);
        if (is("PreviousActionName")) return WriteText(params, m_sPreviousActionName);
        if (is("Anim")) return WriteText(params, GetCurrentActionName());
    }
    return CComponent::OnMessage(message);
}
