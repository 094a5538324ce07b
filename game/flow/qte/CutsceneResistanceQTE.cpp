// CCutsceneResistanceQTE: the press-rate test with a cutscene outcome.
#include "game/flow/qte/CutsceneResistanceQTE.h"

#include "base/keys/GlobalRntStringsMng.h"

using base::global::CGlobalRntStringsMng;

// Feeds the inherited press-rate test and gives it a cutscene ending. InitRate reads the rate
// settings, Init adds the cutscene names, the loop's playback choice and the button, and Succeed
// or Fail passes its name to CutsceneOutcome.
void CCutsceneResistanceQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    InitRate(pParams);
    ReadString(pParams, pKeys->m_sSuccess_Cutscene, m_sSuccessName, true);
    ReadString(pParams, pKeys->m_sFail_Cutscene, m_sFailName, true);
    ReadBool(pParams, pKeys->m_sRewind_Animation, m_bPingPong);
    ReadButton(pParams, 4);
    ReadIgnoreQTE(pParams);
}

void CCutsceneResistanceQTE::Succeed() { CutsceneOutcome(m_sSuccessName); }

void CCutsceneResistanceQTE::Fail() { CutsceneOutcome(m_sFailName); }
