// CLifeLeakerQTE: the press race against the life drain.
#include "game/flow/qte/LifeLeakerQTE.h"

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/flow/qte/QTEDisplay.h"
#include "gui/core/DisplayObject.h"
#include "gui/hud/HUD.h"
#include "gui/widgets/ProgressBar.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;

namespace {

// Drains the player's life in steps while counting button releases. Update holds the player in
// combat, brings up the HUD and life bar, applies the damage and fails on a lethal step or a
// time-out; OnButtonReleased succeeds once enough releases are counted. Both outcomes meet in End,
// which undoes what Update holds and requests the follow-up action.
constexpr float kBlinkThreshold = 0.15f;
constexpr float kBlinkPressed = 0.075f;
constexpr float kInputBlock = 0.25f;

GUI::CProgressBar* FindLifeBar() { return FindProgressBar("HUD.Character.LifeBar"); }

}  // namespace

// Kept apart from Init so that CCutsceneLifeLeakerQTE can read the same drain settings and add its
// own outcomes.
void CLifeLeakerQTE::InitLeak(CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    ReadInt(pParams, pKeys->m_sIni_Loop_Frame, m_iStartFrame);
    ReadInt(pParams, pKeys->m_sEnd_Loop_Frame, m_iEndFrame);
    ReadInt(pParams, pKeys->m_sPushes_To_Win, m_iPushesToWin);
    ReadFloat(pParams, pKeys->m_sTime_To_Start_Leaking, m_fTimeToStartLeaking);
    ReadFloat(pParams, pKeys->m_sDamage_Time_Step, m_fDamageTimeStep);
    ReadFloat(pParams, pKeys->m_sDamage_For_Step, m_fDamageForStep);
}

void CLifeLeakerQTE::Init(CEntity* pOwner, CProps* pParams) {
    const CGlobalRntStringsMng* pKeys = CGlobalRntStringsMng::GetInstance();
    SetOwner(pOwner);
    InitLeak(pParams);
    ReadString(pParams, pKeys->m_sSuccess_Action, m_sSuccessAction, false);
    ReadString(pParams, pKeys->m_sFail_Action, m_sFailAction, false);
    m_bLifeBarBlink = true;
    ReadBool(pParams, pKeys->m_sLife_Bar_Blink, m_bLifeBarBlink);
    ReadButton(pParams, 4);
    // Zero or less means no time limit, because Update tests the duration only when it is above
    // zero.
    m_fDuration = -1.0f;
    ReadFloat(pParams, pKeys->m_sDuration, m_fDuration);
    ReadIgnoreQTE(pParams);
}

void CLifeLeakerQTE::Update(float fDt) {
    // Once finished (also by this frame's events) the update ends here, so no second outcome follows.
    if (m_bFinished) return;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer);
    if (pAttack == nullptr) return;  // no player, or one that cannot attack
    if (!pAttack->IsCombatLocked() && !pAttack->IsInCombat()) pAttack->EnterCombatMode();
    // Renewed on every update, so the lock lasts until End releases it and m_bFinished stops
    // further updates.
    pAttack->SetCombatModeLock(true);
    if (GUI::CHUD* pHUD = FindHUD("HUD")) {
        const int32_t iState = pHUD->GetFadeState(0);
        // Requested only from other states, so a fade-in already running is not started again each
        // frame.
        if (iState != GUI::CHUD::E_FADE_IN && iState != GUI::CHUD::E_FADE_SHOWN)
            pHUD->SetFadeState(0, GUI::CHUD::E_FADE_IN);
    }
    if (GUI::CProgressBar* pBar = FindLifeBar()) {
        pBar->SetEnabled(true);
        if (m_bLifeBarBlink) pBar->SetBlinkWhenDecreases(true);
    }
    m_fElapsed += fDt;
    int32_t iFrame = 0;
    if (!GetCurrentFrame(iFrame)) return;
    if (m_fElapsed > m_fTimeToStartLeaking) {
        m_fLeakTimer += fDt;
        // The test is strict and the timer restarts from zero. With a delay of 2 s, a step of 0.5
        // s and updates of 0.25 s, the first damage comes at 2.75 s and the next at 3.5 s.
        if (m_fLeakTimer > m_fDamageTimeStep) {
            m_fLeakTimer = 0.0f;
            if (CPlayerLifeComponent* pLife = CPlayerLifeComponent::Of(pPlayer)) {
                // The drain never kills: a step that would empty the life fails instead.
                if (m_fDamageForStep < pLife->GetCurrentLife()) {
                    pLife->AddLifeAndCheckDeath(-m_fDamageForStep, true);
                } else {
                    // The loop section must not set the reverse flag again after the failure.
                    Fail();
                    return;
                }
            }
        }
    }
    UpdateLoopSection(iFrame, m_bLooping);
    Blink(s_LifeLeakerBlink, fDt, kBlinkThreshold, kBlinkPressed);
    // The limit runs from the first counted update, so it includes the delay before the drain
    // starts.
    if (m_fDuration > 0.0f && m_fElapsed > m_fDuration) Fail();
}

void CLifeLeakerQTE::OnButtonReleased(char cLetter) {
    if (cLetter != m_cButton) return;
    ++m_iPresses;
    if (m_iPresses >= m_iPushesToWin) Succeed();
}

void CLifeLeakerQTE::End(const CRntString& sAction) {
    // Set before the combat lock is released, since another pass through Update would take the
    // lock again.
    m_bFinished = true;
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (CPlayerAttackComponent* pAttack = CPlayerAttackComponent::Of(pPlayer)) pAttack->SetCombatModeLock(false);
    // Undone only under the same flag that let Update switch it on.
    if (m_bLifeBarBlink)
        if (GUI::CProgressBar* pBar = FindLifeBar()) pBar->SetBlinkWhenDecreases(false);
    // Without an animation the reverse flag is left alone and no action is requested; an empty
    // action name also requests nothing.
    if (HasAnimation()) {
        SetReverse(false);
        if (!sAction.IsEmpty()) RequestAction(sAction);
    }
    if (GUI::CHUD* pHUD = FindHUD("HUD")) {
        const int32_t iState = pHUD->GetFadeState(0);
        // A fade already in one of these two states is left to run, not restarted.
        if (iState != GUI::CHUD::E_FADE_FALL_TO_FAINT && iState != GUI::CHUD::E_FADE_FAINT_FROM_BELOW)
            pHUD->SetFadeState(0, GUI::CHUD::E_FADE_FALL_TO_FAINT);
    }
}

void CLifeLeakerQTE::Succeed() {
    End(m_sSuccessAction);
    // Only success blocks the owner's input, after End has requested the action; Fail does not.
    BlockOwnerInput(kInputBlock);
}

void CLifeLeakerQTE::Fail() { End(m_sFailAction); }
