// CResistanceQTE: the press-rate test over a duration.
#include "game/flow/qte/ResistanceQTE.h"

#include <limits>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/core/expression/Condition.h"

using base::global::CGlobalRntStringsMng;

namespace {

// Counts releases of one button and judges them only when the duration is over, as releases per
// second against m_fPressRate. Until then Update keeps the animation inside its loop section,
// either swinging or jumping back to the start. Init reads the settings, OnButtonReleased raises
// the counter, and Update ends in Succeed or Fail.
constexpr float kBlinkThreshold = 0.15f;
constexpr float kBlinkPressed = 0.075f;
constexpr float kInputBlock = 0.25f;

}  // namespace

// Kept apart from Init so that a derived class can read these settings without the owner, outcomes
// and button.
void CResistanceQTE::InitRate(CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    ReadInt(pParams, pKeys->m_sIni_Loop_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Loop_Frame, m_iEndFrame);
    ReadFloat(pParams, pKeys->m_sDuration, m_fDuration);
    ReadFloat(pParams, pKeys->m_sPress_sec, m_fPressRate);
}

void CResistanceQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    InitRate(pParams);
    ReadString(pParams, pKeys->m_sSuccess_Action, m_sSuccessAction, false);
    ReadString(pParams, pKeys->m_sFail_Action, m_sFailAction, false);
    ReadString(pParams, pKeys->m_sSuccess_Callback, m_sSuccessCallback, false);
    ReadString(pParams, pKeys->m_sFail_Callback, m_sFailCallback, false);
    ReadString(pParams, pKeys->m_sExtra_Win_Condition, m_sExtraWinCondition, false);
    ReadButton(pParams, 4);
    ReadIgnoreQTE(pParams);
}

void CResistanceQTE::Update(float fDt) {
    m_fElapsed += fDt;
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    if (m_fElapsed > m_fDuration) {
        // Cleared ahead of the condition test, so the animation stops running backwards even while
        // the judgement is still waiting.
        SetReverse(false);
        // A false condition decides nothing: the judgement repeats next frame.
        if (m_sExtraWinCondition.IsEmpty() || EvaluateCondition(m_sExtraWinCondition.CStr(), nullptr)) {
            // A duration of 0 (or less) is judged as its limit: any release is an endless rate.
            float fRate = 0.0f;
            // 12 releases over a duration of 3 give 4 per second, which wins against a rate of 4
            // and loses against 4.5. The divisor is the set duration, not the elapsed time, so
            // releases made while the condition delays the judgement raise the rate.
            if (m_fDuration > 0.0f) fRate = static_cast<float>(m_iPresses) / m_fDuration;
            else if (m_iPresses > 0) fRate = std::numeric_limits<float>::infinity();
            if (fRate >= m_fPressRate) Succeed();
            else Fail();
        }
    } else if (m_bPingPong) {
        UpdateLoopSection(iFrame, m_bLooping);
    } else if (iFrame > m_iEndFrame) {
        // The plain loop: the end frame itself still plays, and only a frame beyond it jumps back.
        JumpToFrame(m_iStartFrame);
    }
    Blink(s_ResistanceBlink, fDt, kBlinkThreshold, kBlinkPressed);
}

void CResistanceQTE::OnButtonReleased(char cLetter) {
    if (cLetter == m_cButton) ++m_iPresses;
}

void CResistanceQTE::Succeed() {
    m_bFinished = true;
    RequestAction(m_sSuccessAction);
    CallScript(m_sSuccessCallback, false);
    BlockOwnerInput(kInputBlock);
}

void CResistanceQTE::Fail() {
    m_bFinished = true;
    RequestAction(m_sFailAction);
    CallScript(m_sFailCallback, false);
}
