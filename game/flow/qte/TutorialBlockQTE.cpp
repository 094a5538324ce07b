// CTutorialBlockQTE: the block tutorial's hold.
#include "game/flow/qte/TutorialBlockQTE.h"

#include "base/keys/GlobalRntStringsMng.h"

using base::global::CGlobalRntStringsMng;

// Waits for 'L' to be held and succeeds on it, or fails when the animation reaches the end frame.
// Both outcomes set m_bFinished and call their script, but only success can request an action.
void CTutorialBlockQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Frame, m_iEndFrame);
    ReadString(pParams, pKeys->m_sSuccess_Anim, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sSuccess_Callback, m_sSuccessCallback, false);
    ReadString(pParams, pKeys->m_sFail_Callback, m_sFailCallback, false);
}

void CTutorialBlockQTE::Update(float) {
    int32_t iFrame = 0;
    // Without a current frame nothing fails. There is no time limit besides the animation, so the
    // wait simply goes on.
    if (GetCurrentFrame(iFrame) && iFrame >= m_iEndFrame) Fail();
}

void CTutorialBlockQTE::OnButtonHeld(char cLetter) {
    if (cLetter == 'L') Succeed();
}

void CTutorialBlockQTE::Succeed() {
    m_bFinished = true;
    if (!m_sSuccessName.IsEmpty()) RequestAction(m_sSuccessName);
    CallScript(m_sSuccessCallback, true);
}

void CTutorialBlockQTE::Fail() {
    m_bFinished = true;
    CallScript(m_sFailCallback, true);
}
