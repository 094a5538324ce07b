// The component base: construction, setup, default operations and the base
// message handler.
#include "game/core/entity/Component.h"

#include <cstdio>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

// Gives components their default behaviour and turns named messages into calls, flag changes and
// variable writes. Setup stores the key, priority and update period, while many of the default
// hooks are empty and serve as points to override. OnMessage compares the message name with the
// shared key strings in turn, then calls the matching hook or moves a flag through the message's
// parameter stream; a name it does not know is reported as not handled. Its set-value branch
// passes the stream to SetValueFromMessage, which finds the variable by name and lets that
// variable's type decide how the value is read.
DEFINE_TYPE(CComponent) {}

namespace {

// Answers a flag query with the format "b": 1 when the byte was written.
int32_t WriteFlag(CRntFile& params, bool bValue) {
    return params.WriteFormat("b", bValue ? 1 : 0) == 1 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
}

// Reads a flag command with the format "b" from the start; the flag is unchanged when no byte was read.
int32_t ReadFlag(CRntFile& params, bool& bFlag) {
    uint8_t uByte = 0;
    // Reads from the start of the stream, wherever the cursor was left.
    if (params.ReadFormatFromStart("b", &uByte) != 1) return E_MESSAGE_FAILED;
    bFlag = uByte != 0;
    return E_MESSAGE_HANDLED;
}

}  // namespace

CComponent::CComponent() : m_sKey(""), m_fLastUpdateTime(base::global::GetGameTime()) {}

CComponent::~CComponent() = default;

bool CComponent::Initialize() { return true; }

bool CComponent::BindSiblings() { return true; }

// The default takes no values and only puts the cursor back at the first byte.
void CComponent::SetParams(CRntFile& params) { params.Seek(0, 0); }

void CComponent::SetScenarioParams(CRntFile& params) { params.Seek(0, 0); }

void CComponent::PreBeginPlay() {}

void CComponent::BeginPlay() {}

void CComponent::Reset() {}

void CComponent::OnReturnToPool() {}

void CComponent::OnEnterScenario(CScenario* pScenario) { (void)pScenario; }

void CComponent::OnLeaveScenario(CScenario* pScenario) { (void)pScenario; }

void CComponent::OnFreeze() {}

void CComponent::Reinitialize() {}

void CComponent::OnLevelLoaded() {}

void CComponent::Update(float fElapsed) {
    m_bUpdated = true;
    m_fLastElapsedTime = fElapsed;
}

void CComponent::SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }

void CComponent::SetVisible(bool bVisible) { (void)bVisible; }

void CComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    (void)iCallbackId;
    (void)params;
}

void CComponent::DebugDraw() {}

void CComponent::DebugDrawInfo(int32_t* pValue) { (void)pValue; }

bool CComponent::Setup(const CRntString& sKey, int32_t iPriority, float fUpdatePeriod) {
    m_sKey = sKey;
    m_fUpdatePeriod = fUpdatePeriod;
    // The accumulator starts with a full period and not at zero: a period of 0.5 gives 0.5 here.
    m_fUpdateAccumulator = fUpdatePeriod;
    // An owner assigned before this call is lost, so it has to be set after Setup.
    m_pOwner = nullptr;
    m_iPriority = iPriority;
    return true;
}

int32_t CComponent::OnMessage(SComponentMessage& message) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    const CRntString& sName = message.m_sName;
    CRntFile& params = message.m_Parameters;
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;

    if (sName == pKeys->m_sSetParams) {
        SetParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetScenarioParams) {
        SetScenarioParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sPreBeginPlay) {
        PreBeginPlay();
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sBeginPlay) {
        BeginPlay();
        return E_MESSAGE_HANDLED;
    }
    // The flags are written directly: a command does not go through SetEnabled.
    if (sName == pKeys->m_sEnabled) {
        // A direction that is neither query nor set falls through to the comparisons below and
        // ends as not handled when none of them matches.
        if (bQuery) return WriteFlag(params, m_bEnabled);
        if (bSet) return ReadFlag(params, m_bEnabled);
    }
    if (sName == pKeys->m_sEnabledManually) {
        if (bQuery) return WriteFlag(params, m_bEnabledManually);
        if (bSet) return ReadFlag(params, m_bEnabledManually);
    }
    if (sName == pKeys->m_sDrawDebug) {
        if (bQuery) return WriteFlag(params, m_bDrawDebug);
        if (bSet) return ReadFlag(params, m_bDrawDebug);
    }
    // The class name can only be queried; a set message with this name passes on. Without an owner
    // or a class name the answer is an empty text, still reported as handled.
    if (bQuery && sName == pKeys->m_sCharClass) {
        const CRntString* pClassName = m_pOwner != nullptr ? m_pOwner->GetCharClassName() : nullptr;
        params.WriteFormat("s", pClassName != nullptr ? pClassName->CStr() : "");
        return E_MESSAGE_HANDLED;
    }
    if (sName == pKeys->m_sSetValue) {
        SetValueFromMessage(params);
        // Reported as handled even when no variable was changed, for example for an empty name.
        return E_MESSAGE_HANDLED;
    }
    return E_MESSAGE_NOT_HANDLED;
}

void CComponent::SetValueFromMessage(CRntFile& params) {
    char acShortName[CRntFile::kTextFieldSize] = {};
    // Reads on from the cursor, unlike ReadFlag, so the cursor must already stand at the name,
    // with the value right behind it.
    if (params.ReadFormat("s", acShortName) == 0 || acShortName[0] == '\0') return;
    // Two more bytes for the "m_" prefix: 127 characters, the prefix and the NUL just fit.
    char acFullName[CRntFile::kTextFieldSize + 2];
    // "Speed" is looked up as "m_Speed", whereas the setters below are given the short name.
    std::snprintf(acFullName, sizeof(acFullName), "m_%s", acShortName);
    // The message names the variable: data may name one the component lacks.
    const SVariable* pVariable = FindVariable(acFullName);
    PROJECT_GUARD(pVariable != nullptr, "entity");
    switch (pVariable->m_iType) {
        case SVariable::kBool: {
            uint8_t uValue = 0;
            // The variable is written only when its whole value was read, 1 byte here and 4 for
            // int and float, so a message cut short leaves it unchanged.
            if (params.ReadFormat("b", &uValue) == 1) SetBoolVariable(acShortName, uValue != 0);
            break;
        }
        case SVariable::kInt: {
            int32_t iValue = 0;
            if (params.ReadFormat("i", &iValue) == 4) SetIntVariable(acShortName, iValue);
            break;
        }
        case SVariable::kFloat: {
            float fValue = 0.0f;
            if (params.ReadFormat("f", &fValue) == 4) SetFloatVariable(acShortName, fValue);
            break;
        }
        case SVariable::kString: {
            char acValue[CRntFile::kTextFieldSize] = {};
            // A text has no fixed length, so any positive count is accepted here.
            if (params.ReadFormat("s", acValue) > 0) SetStringVariable(acShortName, acValue);
            break;
        }
        default:
            // A vector variable is not set by this message.
            break;
    }
}
