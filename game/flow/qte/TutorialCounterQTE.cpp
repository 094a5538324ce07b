// CTutorialCounterQTE: the counter tutorial's press.
#include "game/flow/qte/TutorialCounterQTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/movement/animation/AnimationComponent.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

// Succeeds on a press of 'x' or 'y' and fails when the animation reaches the end frame. The press
// is kept in m_cPressed, from which Succeed chooses the counter action, starting it at the time
// the current animation had reached. Both outcomes set m_bFinished and call their script.
void CTutorialCounterQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    ReadInt(pParams, pKeys->m_sIni_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Frame, m_iEndFrame);
    ReadString(pParams, pKeys->m_sSuccess_Anim_Direct, m_sDirectAction, true);
    ReadString(pParams, pKeys->m_sSuccess_Anim_Wide, m_sWideAction, true);
    ReadString(pParams, pKeys->m_sSuccess_Callback, m_sSuccessCallback, false);
    ReadString(pParams, pKeys->m_sFail_Callback, m_sFailCallback, false);
    ReadInt(pParams, CRntString("Go To Frame On Success"), m_iGoToFrame);
}

void CTutorialCounterQTE::Update(float) {
    // Keeps a finished success from also running Fail and its callback when the end frame is
    // reached.
    if (m_bFinished) return;
    int32_t iFrame = 0;
    if (GetCurrentFrame(iFrame) && iFrame >= m_iEndFrame) Fail();
}

void CTutorialCounterQTE::OnButtonPressed(char cLetter) {
    if (cLetter != 'x' && cLetter != 'y') return;
    // Must be stored before Succeed, which picks the action by it.
    m_cPressed = cLetter;
    Succeed();
}

void CTutorialCounterQTE::Succeed() {
    m_bFinished = true;
    float fTime = 0.0f;
    int32_t iCount = 0;
    if (GetActionTime(fTime, iCount)) {
        if (m_iGoToFrame >= 0) {
            JumpToFrame(m_iGoToFrame);
            // The jump moved the animation, so the time is read again; otherwise the counter would
            // start at the time before the jump.
            GetActionTime(fTime, iCount);
        }
        const CRntString* pCounter = nullptr;
        // 'x' takes the wide action and 'y' the direct one. An empty name leaves the pointer null,
        // so no counter starts and only the callback follows.
        if (m_cPressed == 'x' && !m_sWideAction.IsEmpty()) pCounter = &m_sWideAction;
        if (m_cPressed == 'y' && !m_sDirectAction.IsEmpty()) pCounter = &m_sDirectAction;
        if (pCounter != nullptr) {
            // The counter starts where the blocked animation stood.
            RequestAction(*pCounter);
            if (CAnimationComponent* pAnimation = GetOwnerAnimation()) pAnimation->JumpToTime(fTime);
        }
    }
    CallScript(m_sSuccessCallback, true);
}

void CTutorialCounterQTE::Fail() {
    m_bFinished = true;
    CallScript(m_sFailCallback, true);
}
