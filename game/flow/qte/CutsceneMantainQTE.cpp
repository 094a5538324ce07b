// CCutsceneMantainQTE: the held button of a cutscene.
#include "game/flow/qte/CutsceneMantainQTE.h"

#include "base/global/GameTime.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "game/flow/qte/EQTEDisplayType.h"
#include "game/flow/qte/QTEDisplay.h"
#include "game/flow/qte/QTEManager.h"
#include "gui/core/DisplayObject.h"

using base::global::CGlobalRntStringsMng;

// Judges a held button against the frames of an animation. The button callbacks start the hold and
// add up the time between held reports, while Update checks that reports keep coming and compares
// the total with the minimum once the end frame is passed. Either outcome plays a cutscene.
void CCutsceneMantainQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Frame, m_iEndFrame);
    ReadInt(pParams, pKeys->m_sShow_Frame, m_iShowFrame);
    ReadString(pParams, pKeys->m_sSuccess_Cutscene, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Cutscene, m_sFailName, true);
    ReadFloat(pParams, pKeys->m_sMin_Time_Pressing, m_fMinHeldTime);
    ReadButton(pParams, 6);
    ReadIgnoreQTE(pParams);
}

void CCutsceneMantainQTE::OnButtonPressed(char cLetter) {
    if (cLetter != m_cButton) Fail();
    else m_bPressing = true;
}

void CCutsceneMantainQTE::OnButtonHeld(char cLetter) {
    if (!m_bPressing || cLetter != m_cButton) return;
    m_bHeldInWindow = true;
    const float fTime = base::global::GetGameTime();
    // Zero means no report yet, so the first one only sets the reference time: reports at 10.0,
    // 10.1 and 10.3 s give 0.3 s held.
    if (m_fLastHeldTime != 0.0f) m_fHeldTime += fTime - m_fLastHeldTime;
    m_fLastHeldTime = fTime;
}

void CCutsceneMantainQTE::OnButtonReleased(char cLetter) {
    if (cLetter == m_cButton) Fail();
}

void CCutsceneMantainQTE::Update(float fDt) {
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    if (iFrame > m_iShowFrame) {
        m_fWindowTimer += fDt;
        // The test is strict and the timer restarts from zero, so updates of 0.25 s close a window
        // on the fourth, at 1.0 s. The flag starts out true, which lets the first window pass
        // without a report.
        if (m_fWindowTimer > kWindow) {
            m_fWindowTimer = 0.0f;
            if (!m_bHeldInWindow) {
                Fail();
                return;
            }
            m_bHeldInWindow = false;
        }
    }
    if (iFrame > m_iEndFrame) {
        if (m_fHeldTime >= m_fMinHeldTime) Succeed();
        else Fail();
    }
    CQTEManager* pManager = CQTEManager::GetInstancePtr();
    GUI::CDisplayObject* pHold = FindQTEDisplay("QTE.Hold", E_QTE_DISPLAY_ANY);
    if (iFrame > m_iShowFrame || iFrame > m_iStartFrame) {
        if (pManager != nullptr) pManager->ShowButton(m_cButton, true);
        if (pHold != nullptr) pHold->SetEnabled(true);
    }
    GUI::CDisplayObject* pIcon = pManager != nullptr ? pManager->GetButtonElement(m_cButton) : nullptr;
    float fX = 0.0f;
    float fY = 0.0f;
    float fW = 0.0f;
    float fH = 0.0f;
    // The x is the icon's middle less 0.5, and the y lies 0.01 past its height: an icon at 0.4
    // with width 0.1 gives -0.05.
    if (pHold != nullptr && GetPosition(pIcon, fX, fY) && GetScaledSize(pIcon, fW, fH))
        SetPosition(pHold, fX + fW * 0.5f - 0.5f, fY + fH + 0.01f, 1, 2);
}

void CCutsceneMantainQTE::Succeed() { CutsceneOutcome(m_sSuccessName); }

void CCutsceneMantainQTE::Fail() { CutsceneOutcome(m_sFailName); }
