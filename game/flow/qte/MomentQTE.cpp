// CMomentQTE: the timed single press.
#include "game/flow/qte/MomentQTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/flow/qte/QTEManager.h"

using base::global::CGlobalRntStringsMng;

// Runs a single-press event: Init reads the frames, outcome names and button, then OnButtonPressed
// judges the letter while Update watches the owner's animation frame. Both outcomes set the
// finished flag, request their action if it has a name, and call their script. The manager sees
// the flag and deletes the event.
void CMomentQTE::InitFrames(CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    ReadInt(pParams, pKeys->m_sIni_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Frame, m_iEndFrame);
}

void CMomentQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    InitFrames(pParams);
    ReadString(pParams, pKeys->m_sSuccess_Anim, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Anim, m_sFailName, true);
    ReadString(pParams, pKeys->m_sSuccess_Callback, m_sSuccessCallback, false);
    ReadString(pParams, pKeys->m_sFail_Callback, m_sFailCallback, false);
    ReadBool(pParams, pKeys->m_sAllow_Fail, m_bAllowFail);
    ReadButton(pParams, 4);
    // Must stay last: with the parameter absent or true it calls Succeed at once, which uses the
    // names and callback read above.
    ReadIgnoreQTE(pParams);
}

void CMomentQTE::Update(float) {
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    if (m_bAllowFail && iFrame >= m_iEndFrame) Fail();
    if (CQTEManager* pManager = CQTEManager::GetInstancePtr()) pManager->ShowButton(m_cButton, false);
}

void CMomentQTE::OnButtonPressed(char cLetter) {
    if (cLetter == m_cButton) Succeed();
    else if (m_bAllowFail) Fail();
}

void CMomentQTE::Succeed() {
    m_bFinished = true;
    if (!m_sSuccessName.IsEmpty()) RequestAction(m_sSuccessName);
    // The script comes last because it may start another QTE, which deletes this one.
    CallScript(m_sSuccessCallback, true);
}

void CMomentQTE::Fail() {
    m_bFinished = true;
    if (!m_sFailName.IsEmpty()) RequestAction(m_sFailName);
    CallScript(m_sFailCallback, true);
}
