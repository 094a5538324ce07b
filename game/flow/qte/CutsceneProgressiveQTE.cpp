// CCutsceneProgressiveQTE: the stepped press rate of a cutscene.
#include "game/flow/qte/CutsceneProgressiveQTE.h"

#include "base/keys/GlobalRntStringsMng.h"

using base::global::CGlobalRntStringsMng;

namespace {

// Measures button releases in timed steps and answers a short step by playing the animation
// backwards for a while. OnButtonReleased counts, and Update compares the count with the required
// number as each step ends. The animation's frame then decides: the end frame succeeds, and
// falling back to the start frame during a rewind fails.
constexpr float kBlinkThreshold = 0.2f;
constexpr float kBlinkPressed = 0.1f;

}  // namespace

void CCutsceneProgressiveQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Show_Frame, m_iShowFrame);
    ReadInt(pParams, pKeys->m_sIni_Loop_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Loop_Frame, m_iEndFrame);
    ReadFloat(pParams, pKeys->m_sStep, m_fStep);
    ReadFloat(pParams, pKeys->m_sPress_step, m_fPressesPerStep);
    ReadFloat(pParams, pKeys->m_sRewind_Time_On_Fail, m_fRewindTime);
    ReadString(pParams, pKeys->m_sSuccess_Cutscene, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Cutscene, m_sFailName, true);
    ReadButton(pParams, 4);
    ReadIgnoreQTE(pParams);
}

void CCutsceneProgressiveQTE::OnButtonReleased(char cLetter) {
    if (cLetter == m_cButton) ++m_iPresses;
}

void CCutsceneProgressiveQTE::Update(float fDt) {
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    if (m_iRewinding == 0) {
        m_fStepTimer += fDt;
        if (m_fStepTimer > m_fStep) {
            m_fStepTimer = 0.0f;
            // Before the loop section a step passes without presses. Inside it, with 3 required, 2
            // releases start a rewind; the count is cleared either way, so a surplus is not
            // carried over.
            const bool bPassed = iFrame < m_iStartFrame || static_cast<float>(m_iPresses) >= m_fPressesPerStep;
            m_iPresses = 0;
            if (bPassed) {
                SetReverse(false);
            } else {
                m_fRewindTimer = m_fRewindTime;
                SetReverse(true);
                m_iRewinding = 1;
            }
        }
    }
    // Runs after the step test, so a rewind begun above loses this frame's time already. The step
    // timer stands still meanwhile, but releases made during the rewind count toward the next
    // step.
    if (m_iRewinding != 0) {
        m_fRewindTimer -= fDt;
        if (m_fRewindTimer <= 0.0f) {
            m_fRewindTimer = 0.0f;
            SetReverse(false);
            m_iRewinding = 0;
        }
    }
    if (iFrame >= m_iShowFrame) Blink(s_ProgressiveBlink, fDt, kBlinkThreshold, kBlinkPressed);
    if (iFrame >= m_iEndFrame) Succeed();
    else if (iFrame <= m_iStartFrame && m_iRewinding != 0) Fail();
}

void CCutsceneProgressiveQTE::Succeed() { CutsceneOutcome(m_sSuccessName); }

void CCutsceneProgressiveQTE::Fail() { CutsceneOutcome(m_sFailName); }
