// The timer component: its messages and its step.
#include "game/components/objects/puzzles/TimerComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"

using base::file::CRntFile;
using base::global::CRntString;

// Counts frame time while running and calls a named Lua function once for each period that has
// passed. Messages write the period, mode, function name and running flag; Update hands the frame
// time to Step, which reads them. Configuring neither starts the timer nor rewinds its count.
DEFINE_TYPE(CTimerComponent) {}

namespace {

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

}  // namespace

CTimerComponent::CTimerComponent() = default;

CTimerComponent::~CTimerComponent() = default;

bool CTimerComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pScript = m_pOwner->GetCachedComponent(E_CACHED_SCRIPT);
    m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    return true;
}

int32_t CTimerComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection != E_MESSAGE_SET) return CComponent::OnMessage(message);
    if (message.m_sName == "ConfigureTimer") {
        CRntFile& params = message.m_Parameters;
        params.Seek(0, 0);
        // Each value is taken while the record holds it.
        float fPeriod = 0.0f;
        uint8_t uOneShot = 0;
        char acName[CRntFile::kTextFieldSize] = {};
        // A field that is absent or unreadable keeps its member's earlier value, so a message may
        // carry just the period.
        if (HasData(params) && params.ReadFormat("f", &fPeriod) != 0) m_fPeriod = fPeriod;
        if (HasData(params) && params.ReadFormat("b", &uOneShot) != 0) m_bOneShot = uOneShot != 0;
        if (HasData(params) && params.ReadFormat("s", acName) != 0) {
            acName[CRntFile::kTextFieldSize - 1] = '\0';
            m_sFunction = acName;
        }
        return E_MESSAGE_HANDLED;
    }
    if (message.m_sName == "StartTimer") {
        // Starting a running timer changes nothing; only a start from rest clears the count.
        if (!m_bRunning) {
            m_bRunning = true;
            m_fElapsed = 0.0f;
        }
        return E_MESSAGE_HANDLED;
    }
    if (message.m_sName == "StopTimer") {
        m_bRunning = false;
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CTimerComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    Step(fElapsed);
}

void CTimerComponent::Step(float fElapsed) {
    // The negated comparison also turns away a NaN period. A period of zero would make the loop
    // below endless.
    if (!m_bRunning || !(m_fPeriod > kMinPeriod)) return;
    m_fElapsed += fElapsed;
    while (m_fPeriod < m_fElapsed) {
        if (m_wpScript.Get() != nullptr && !m_sFunction.IsEmpty()) CallLuaFunctionByName(m_sFunction.CStr(), "");
        if (m_bOneShot) {
            m_bRunning = false;
            return;
        }
        // Subtracting keeps the remainder: period 0.5 and count 1.2 give two calls and leave 0.2.
        m_fElapsed -= m_fPeriod;
    }
}
