// CResistanceInstantQTE: the press count against a duration.
#include "game/flow/qte/ResistanceInstantQTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/core/expression/Condition.h"

using base::global::CGlobalRntStringsMng;

namespace {

// Counts releases of one button and ends in success as soon as the target count is reached, or in
// failure once the duration has passed. Init reads the settings, OnButtonReleased only raises the
// counter, and Update compares it, so a release takes effect at the next Update. Both outcomes set
// m_bFinished, request their action and call their script.
constexpr float kBlinkThreshold = 0.15f;
constexpr float kBlinkPressed = 0.075f;
constexpr float kInputBlock = 0.25f;

}  // namespace

void CResistanceInstantQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Loop_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Loop_Frame, m_iEndFrame);
    ReadFloat(pParams, pKeys->m_sDuration, m_fDuration);
    ReadInt(pParams, pKeys->m_sNum_Triggered, m_iPressesToWin);
    ReadString(pParams, pKeys->m_sSuccess_Action, m_sSuccessAction, false);
    ReadString(pParams, pKeys->m_sFail_Action, m_sFailAction, false);
    ReadInt(pParams, pKeys->m_sSuccess_Frame, m_iSuccessFrame);
    ReadInt(pParams, pKeys->m_sFail_Frame, m_iFailFrame);
    ReadString(pParams, pKeys->m_sSuccess_Callback, m_sSuccessCallback, false);
    ReadString(pParams, pKeys->m_sFail_Callback, m_sFailCallback, false);
    ReadString(pParams, pKeys->m_sExtra_Win_Condition, m_sExtraWinCondition, false);
    ReadButton(pParams, 4);
    ReadIgnoreQTE(pParams);
}

void CResistanceInstantQTE::Update(float fDt) {
    m_fElapsed += fDt;
    int32_t iFrame = 0;
    // The time was added before this return, so frames without a current animation frame still use
    // up the duration.
    if (!GetCurrentFrame(iFrame)) return;
    const bool bCondition = m_sExtraWinCondition.IsEmpty() || EvaluateCondition(m_sExtraWinCondition.CStr(), nullptr);
    // Tested before the timeout, so a frame in which both hold is a win. While the extra condition
    // is false the presses stay counted, but the duration keeps running toward failure.
    if (bCondition && m_iPresses >= m_iPressesToWin) {
        Succeed();
        return;
    }
    if (m_fDuration < m_fElapsed) {
        SetReverse(false);
        Fail();
        return;
    }
    UpdateLoopSection(iFrame, m_bLooping);
    Blink(s_ResistanceInstantBlink, fDt, kBlinkThreshold, kBlinkPressed);
}

void CResistanceInstantQTE::OnButtonReleased(char cLetter) {
    if (cLetter == m_cButton) ++m_iPresses;
}

void CResistanceInstantQTE::OnFinished() { SetReverse(false); }

void CResistanceInstantQTE::Succeed() {
    m_bFinished = true;
    RequestAction(m_sSuccessAction);
    // A negative frame, which is what the field starts with, means no jump.
    if (m_iSuccessFrame >= 0) JumpToFrame(m_iSuccessFrame);
    CallScript(m_sSuccessCallback, true);
    BlockOwnerInput(kInputBlock);
}

void CResistanceInstantQTE::Fail() {
    m_bFinished = true;
    RequestAction(m_sFailAction);
    if (m_iFailFrame >= 0) JumpToFrame(m_iFailFrame);
    CallScript(m_sFailCallback, true);
}
