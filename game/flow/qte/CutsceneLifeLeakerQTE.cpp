// CCutsceneLifeLeakerQTE: the life drain with a cutscene outcome.
#include "game/flow/qte/CutsceneLifeLeakerQTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/flow/qte/QTEDisplay.h"
#include "gui/hud/HUD.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

// Runs the inherited drain with cutscenes as its outcomes. Init takes the shared settings from
// InitLeak, and each unfinished update forces the HUD on before the base class does the draining.
// The base calls Succeed or Fail, and both lead to End, which gives back the combat lock, the
// reverse flag and the HUD lock.
void CCutsceneLifeLeakerQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    InitLeak(pParams);
    ReadString(pParams, pKeys->m_sSuccess_Cutscene, m_sSuccessCutscene, false);
    ReadString(pParams, pKeys->m_sFail_Cutscene, m_sFailCutscene, false);
    m_sSuccessName = m_sSuccessCutscene;
    m_sFailName = m_sFailCutscene;
    ReadButton(pParams, 4);
    ReadIgnoreQTE(pParams);
}

void CCutsceneLifeLeakerQTE::Update(float fDt) {
    if (m_bFinished) return;
    if (GUI::CHUD* pHUD = FindHUD("HUD")) {
        pHUD->SetEnabled(true);
        pHUD->SetEnabledLocked(true);
    }
    CLifeLeakerQTE::Update(fDt);
}

void CCutsceneLifeLeakerQTE::End(const CRntString& sCutscene) {
    // Set before the locks are released: Update returns at once from now on, so neither this class
    // nor the base can take them again.
    m_bFinished = true;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer)) pAttack->SetCombatModeLock(false);
    SetReverse(false);
    CutsceneOutcome(sCutscene);
    if (GUI::CHUD* pHUD = FindHUD("HUD")) pHUD->SetEnabledLocked(false);
}

void CCutsceneLifeLeakerQTE::Succeed() { End(m_sSuccessCutscene); }

void CCutsceneLifeLeakerQTE::Fail() { End(m_sFailCutscene); }
