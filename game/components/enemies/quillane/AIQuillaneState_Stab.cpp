// CAIQuillaneState_Stab: the stab, its hits and its dive.
#include "game/components/enemies/quillane/AIQuillaneState_Stab.h"

#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"

using base::global::CRntString;

// Runs the stab, counts the light hits she takes and sends her back under the floor. The attack
// starts either in the shared Enter or when the ascension action ends, and the default effect is
// restarted along with it. Action ends reported through CallScriptMethod set the dive and stun
// timers, and Update turns a timer that has run out into a request for the immersion action. The
// end of that action marks the run as finished.
DEFINE_TYPE(CAIQuillaneState_Stab) {}

CAIQuillaneState_Stab::CAIQuillaneState_Stab() = default;

CAIQuillaneState_Stab::~CAIQuillaneState_Stab() = default;

void CAIQuillaneState_Stab::SetDefaultName() { m_sName = "QUILLANE_STAB"; }

void CAIQuillaneState_Stab::Enter(CBaseState* pPrevious) {
    CAIQuillaneState_Attack::Enter(pPrevious);
    m_fDiveTimer = kTimerOff;
    m_fStunTimer = kTimerOff;
    // The shared Enter may have launched the attack already. If it played an opening action
    // instead, the effect is restarted in OnAnimEnd, after the ascension.
    const CAIAttackComponent* pAttack = CAIAttackComponent::From(GetAttack());
    if (pAttack != nullptr && pAttack->IsAttackRunning()) quillane::RestartDefaultEffect();
}

void CAIQuillaneState_Stab::Update(float fElapsed) {
    CAIQuillaneState_Attack::Update(fElapsed);
    // Off is below 0, so a timer set to 0 is still due here. After the request the value stays
    // negative and the dive is asked for once.
    if (m_fDiveTimer >= 0.0f) {
        m_fDiveTimer -= fElapsed;
        if (m_fDiveTimer <= 0.0f) {
            if (CAnimationComponent* pAnimation = GetAnimation()) {
                quillane::RequestAction(pAnimation, quillane::kImmersion, true);
            } else {
                m_fDiveTimer = 0.0f;
            }
        }
    }
    UpdateStunTimer(m_fStunTimer, fElapsed);
}

void CAIQuillaneState_Stab::OnAnimStart(const CRntString& sAction) {
    if (quillane::Is(sAction, quillane::kImmersion)) {
        DiveOnPendingStageChange();
        // Cancels a countdown still running from an earlier hit, since the dive it would request
        // has already begun.
        m_fDiveTimer = kTimerOff;
        return;
    }
    if (quillane::Is(sAction, "attackfailsynchro") || quillane::Is(sAction, "impactmedium") ||
        quillane::Is(sAction, "impactmediumback"))
        quillane::StopDefaultEffect();
}

void CAIQuillaneState_Stab::OnAnimEnd(const CRntString& sAction) {
    if (quillane::Is(sAction, quillane::kImmersion)) {
        m_bFinished = true;
    } else if (quillane::Is(sAction, quillane::kAscension)) {
        // This is the launch that Enter put off when an opening action was given.
        LaunchRunAttack();
        quillane::RestartDefaultEffect();
    } else if (quillane::Is(sAction, "impactlow") || quillane::Is(sAction, "impactlowback")) {
        ++m_iHits;
        if (m_iHits >= kHitsToDive) {
            // She dives at the next update.
            m_fDiveTimer = 0.0f;
            // Ends a stun as well; otherwise UpdateStunTimer would go on requesting the stunned
            // action against the dive.
            m_fStunTimer = 0.0f;
        } else {
            // Each further light hit below the limit starts the 1 s again, so the dive comes 1 s
            // after the last of them.
            m_fDiveTimer = kDiveAfterHit;
        }
    } else if (quillane::Is(sAction, "attackfailsynchro")) {
        m_fDiveTimer = kDiveAfterBlock;
        m_fStunTimer = kStunTime;
    } else if (quillane::Is(sAction, "impactmedium") || quillane::Is(sAction, "impactmediumback")) {
        // A medium hit asks for the dive directly, with no timer and without adding to the count.
        quillane::RequestAction(GetAnimation(), quillane::kImmersion, true);
    }
}

bool CAIQuillaneState_Stab::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                             CScriptMethodResults& /*results*/) {
    CRntString sAction;
    const quillane::EAnimCall eCall = quillane::ReadAnimCall(sName, pArgs, sAction);
    if (eCall == quillane::E_ANIM_CALL_START) OnAnimStart(sAction);
    if (eCall == quillane::E_ANIM_CALL_END) OnAnimEnd(sAction);
    // Start and end notifications count as handled even when the action is not one of those tested
    // above.
    return eCall != quillane::E_ANIM_CALL_OTHER;
}

void CAIQuillaneState_Stab::OnCallback(int32_t /*iCallbackId*/, CProps& /*params*/) {}
