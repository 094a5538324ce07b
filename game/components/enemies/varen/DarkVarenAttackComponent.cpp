// CDarkVarenAttackComponent: the synchronized-block count and the block tutorial.
#include "game/components/enemies/varen/DarkVarenAttackComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"

// Turns the inherited fail timer into a tutorial that is switched on and off once per run of the
// timer. Update compares the timer with m_bTutorialShown and calls ShowTutorial or HideTutorial
// when the two disagree; SetEnabled can end the tutorial as well. OnAttackFailed feeds the block
// counter, which OnMessage hands to whoever queries it.
DEFINE_TYPE(CDarkVarenAttackComponent) { TYPE_VAR(m_iNumSynchronizedBlocks, 'i', 0); }

CDarkVarenAttackComponent::CDarkVarenAttackComponent() = default;

CDarkVarenAttackComponent::~CDarkVarenAttackComponent() = default;

void CDarkVarenAttackComponent::ResetAttack(CAIAttackComponent& attack) {
    attack.ClearAttackState();
    attack.ClearHitLists();
}

bool CDarkVarenAttackComponent::BindSiblings() {
    const bool bBound = CAIAttackComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_FX.Get() == nullptr) {
        CComponent* pFX = m_pOwner->GetComponentByName("FX");
        if (CTypedObject::IsA(pFX, CFXComponent::GetStaticType())) m_FX.Assign(pFX->GetWeakRefTarget());
    }
    return bBound;
}

CFXComponent* CDarkVarenAttackComponent::GetFX() const { return static_cast<CFXComponent*>(m_FX.Get()); }

void CDarkVarenAttackComponent::Reset() { ResetAttack(*this); }

void CDarkVarenAttackComponent::Update(float fElapsed) {
    CAIAttackComponent::Update(fElapsed);
    // The fail timer is -1 while idle and runs down from a synchronized block's fail duration.
    const bool bFailing = !(GetFailRecoveryCountdown() < 0.0f);
    // A countdown of exactly 0 still counts as failing; the tutorial ends once it is below 0. The
    // flag keeps the calls from repeating on every Update.
    if (bFailing && !m_bTutorialShown) ShowTutorial();
    else if (!bFailing && m_bTutorialShown) HideTutorial();
}

int32_t CDarkVarenAttackComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == "NumSynchronizedBlocks") {
        // Back to the start, so the count is written over the query's parameters and not after
        // them.
        message.m_Parameters.Seek(0, 0);
        message.m_Parameters.WriteFormat("i", m_iNumSynchronizedBlocks);
        return E_MESSAGE_HANDLED;
    }
    return CAIAttackComponent::OnMessage(message);
}

void CDarkVarenAttackComponent::SetEnabled(bool bEnabled) {
    CAIAttackComponent::SetEnabled(bEnabled);
    // Hidden at once, without waiting for an Update that sees the timer run out.
    if (!bEnabled && m_bTutorialShown) HideTutorial();
}

void CDarkVarenAttackComponent::OnAttackFailed(bool bHard) {
    CAIAttackComponent::OnAttackFailed(bHard);
    // A failure that is not hard leaves the count alone; nothing in this class lowers it.
    if (bHard) ++m_iNumSynchronizedBlocks;
}

void CDarkVarenAttackComponent::ShowTutorial() {
    CGameManager::Get().SetPendingFinishEnemy(m_pOwner, true);
    if (CFXComponent* pFX = GetFX()) {
        pFX->SetSelectedFXEnabled(true);
        // The lock puts the outline on the model when it is not shown yet.
        pFX->SetSelectedFXLocked(true);
    }
    CallLuaFunction(kShowTutorial, "");
    m_bTutorialShown = true;
}

void CDarkVarenAttackComponent::HideTutorial() {
    CGameManager::Get().SetPendingFinishEnemy(nullptr, true);
    if (CFXComponent* pFX = GetFX()) {
        // Read before the unlock and the disabling, which may change the level. The overlay is
        // hidden only if the level was 0 at this point.
        const bool bShown = pFX->GetSelectionLevel() == 0;
        pFX->SetSelectedFXLocked(false);
        pFX->SetSelectedFXEnabled(false);
        if (bShown) pFX->HideOverlayModel();
    }
    CallLuaFunction(kHideTutorial, "");
    m_bTutorialShown = false;
}
