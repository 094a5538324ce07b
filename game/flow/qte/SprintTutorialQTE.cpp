// CSprintTutorialQTE: the sprint tutorial's press.
#include "game/flow/qte/SprintTutorialQTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/flow/qte/IQTEHost.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

// Slows the game once the animation reaches the start frame and waits for one button press. The
// right button succeeds and another one fails, even before the start frame, and reaching the end
// frame fails too. Both outcomes go through End, which requests their action and restores normal
// speed.
void CSprintTutorialQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Frame, m_iEndFrame);
    ReadString(pParams, pKeys->m_sSuccess_Anim, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Anim, m_sFailName, true);
    ReadFloat(pParams, pKeys->m_sSlomo, m_fSlomoScale);
    ReadButton(pParams, 4);
}

void CSprintTutorialQTE::Update(float) {
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    // Set again each frame of the window. The flag test keeps a later Update from slowing the game
    // again after End has restored the speed.
    if (!m_bFinished && iFrame >= m_iStartFrame) IQTEHost::Get().SetSlomo(m_fSlomoScale, 0.0f);
    if (iFrame >= m_iEndFrame) Fail();
}

void CSprintTutorialQTE::OnButtonPressed(char cLetter) {
    if (cLetter == m_cButton) Succeed();
    else Fail();
}

void CSprintTutorialQTE::End(const CRntString& sAction) {
    m_bFinished = true;
    if (!sAction.IsEmpty()) RequestAction(sAction);
    IQTEHost::Get().SetSlomo(1.0f, 0.0f);
}

void CSprintTutorialQTE::Succeed() { End(m_sSuccessName); }

void CSprintTutorialQTE::Fail() { End(m_sFailName); }
