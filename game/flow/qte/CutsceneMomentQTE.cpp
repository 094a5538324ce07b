// CCutsceneMomentQTE: the cutscene outcome of the timed press.
#include "game/flow/qte/CutsceneMomentQTE.h"

#include "base/keys/GlobalRntStringsMng.h"

using base::global::CGlobalRntStringsMng;

// Gives the inherited timed press a cutscene ending: InitFrames reads the timing, Init adds the
// two cutscene names and the button, and Succeed or Fail hands the matching name to
// CutsceneOutcome.
void CCutsceneMomentQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    InitFrames(pParams);
    ReadString(pParams, pKeys->m_sSuccess_Cutscene, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Cutscene, m_sFailName, true);
    ReadButton(pParams, 6);
    ReadIgnoreQTE(pParams);
}

void CCutsceneMomentQTE::Succeed() { CutsceneOutcome(m_sSuccessName); }

void CCutsceneMomentQTE::Fail() { CutsceneOutcome(m_sFailName); }
