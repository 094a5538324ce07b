// CAIQuillaneState_Charge: the charge, its end, the stun and the dive.
#include "game/components/enemies/quillane/AIQuillaneState_Charge.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/components/enemies/quillane/QuillaneStateSupport.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/fx/FXComponent.h"

using base::global::CRntString;

// Follows a charge from its start point until it succeeds, fails or is broken by hits, and ends it
// with the dive. Two timers steer it: the dive timer is off below 0 and asks for the dive when it
// runs out, while the sign of the stun timer tells a running charge from a stunned or finished
// one. Update advances both and looks for the charge's end; the action notifications from
// CallScriptMethod set them and finally mark the run as finished. Enter and Exit switch the charge
// bounds and tell the scripts.
DEFINE_TYPE(CAIQuillaneState_Charge) {}

CAIQuillaneState_Charge::CAIQuillaneState_Charge() = default;

CAIQuillaneState_Charge::~CAIQuillaneState_Charge() = default;

void CAIQuillaneState_Charge::SetDefaultName() { m_sName = "QUILLANE_CHARGE"; }

void CAIQuillaneState_Charge::Enter(CBaseState* pPrevious) {
    CAIQuillaneState_Attack::Enter(pPrevious);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fDiveTimer = kTimerOff;
    m_fStunTimer = kTimerOff;
    // CheckChargeEnd measures the travel from this point, so it is taken anew on each entry.
    m_vChargeStart = m_pOwner->GetPosition();
    quillane::SetChargeBounding(true);
    if (GetScript() != nullptr) CallLuaFunctionByName(kOnStart, "s", m_pOwner->GetName().CStr());
}

void CAIQuillaneState_Charge::Exit(CBaseState* pNext) {
    CAIQuillaneState_Attack::Exit(pNext);
    // Update also switches this off during a stun; here it covers a charge that is left while
    // still running.
    quillane::SetChargeBounding(false);
    if (GetScript() != nullptr) CallLuaFunctionByName(kOnEnd, "s", m_pOwner->GetName().CStr());
}

void CAIQuillaneState_Charge::Update(float fElapsed) {
    CAIQuillaneState_Attack::Update(fElapsed);
    // A timer of 0 counts as due: the next step takes it below 0 and the dive is requested. It
    // then stays negative, so the request is not repeated.
    if (m_fDiveTimer >= 0.0f) {
        m_fDiveTimer -= fElapsed;
        if (m_fDiveTimer <= 0.0f) {
            if (CAnimationComponent* pAnimation = GetAnimation()) {
                quillane::RequestAction(pAnimation, quillane::kImmersion, true);
            } else {
                // Without an animation component the timer goes back to 0, so the request is tried
                // again at the next update.
                m_fDiveTimer = 0.0f;
            }
        }
    }
    // Three cases: below 0 the charge is checked, above 0 the stun counts down, and at exactly 0
    // neither happens and just the dive timer matters.
    if (m_fStunTimer < 0.0f) {
        CheckChargeEnd();
    } else if (m_fStunTimer > 0.0f) {
        quillane::SetChargeBounding(false);
        UpdateStunTimer(m_fStunTimer, fElapsed);
    }
}

void CAIQuillaneState_Charge::CheckChargeEnd() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fX = m_pOwner->GetPosition().x;
    const float fStage = static_cast<float>(quillane::GetStage(*this));
    // The limit is 1250 in stage 0, 1375 in stage 1 and 1500 in stage 2. Only the distance along x
    // counts, in either direction.
    const bool bTooFar = std::fabs(m_vChargeStart.x - fX) > kMaxTravel * (1.0f + kTravelPerStage * fStage);
    bool bPassed = false;
    if (const CEntity* pTarget = GetTarget()) {
        const float fYaw = m_pOwner->GetDirection().y;
        const float fTargetX = pTarget->GetPosition().x;
        // She has passed when the target lies more than 100 behind her facing. With her at x 400
        // and a negative yaw, a target at 501 counts and one at 500 does not. A yaw of 0 never
        // counts.
        bPassed = (fTargetX > fX + kOvershoot && fYaw < 0.0f) || (fTargetX < fX - kOvershoot && fYaw > 0.0f);
    }
    if (!bPassed && !bTooFar) return;
    quillane::RequestAction(GetAnimation(), "attackchargefail", false);
    // Moving the timer above 0 also stops this check from running again and requesting the failure
    // action at every update.
    m_fStunTimer = kStunTime;
    m_fDiveTimer = kTimerOff;
}

void CAIQuillaneState_Charge::OnAnimStart(const CRntString& sAction) {
    if (quillane::Is(sAction, quillane::kImmersion)) {
        DiveOnPendingStageChange();
        quillane::RestartDefaultEffect();
        // The dive has begun, so a countdown still running must not ask for it a second time.
        m_fDiveTimer = kTimerOff;
        CComponent* pEffects = m_pOwner->GetComponentByName("FX");
        if (CTypedObject::IsA(pEffects, CFXComponent::GetStaticType())) {
            auto* pFX = static_cast<CFXComponent*>(pEffects);
            if (engine::items::effect::IEffect* pStunned = pFX->FindEffect(quillane::kStunned))
                pFX->StopEffect(pStunned);
        }
        return;
    }
    if (quillane::Is(sAction, "attackchargesuccess") || quillane::Is(sAction, "attackchargefail"))
        quillane::StopDefaultEffect();
}

void CAIQuillaneState_Charge::OnAnimEnd(const CRntString& sAction) {
    if (quillane::Is(sAction, quillane::kImmersion)) {
        m_bFinished = true;
    } else if (quillane::Is(sAction, quillane::kAscension)) {
        if (GetAttack() != nullptr) {
            LaunchRunAttack();
            quillane::RestartDefaultEffect();
        }
    } else if (quillane::Is(sAction, "impactlow") || quillane::Is(sAction, "impactlowback")) {
        ++m_iHits;
        if (m_iHits >= kHitsToDive) {
            // Both timers at 0 end the charge check and the stun, and make the dive due at the
            // next update. With a limit of 4, hits one to three each restart a dive timer of 1 s
            // instead.
            m_fStunTimer = 0.0f;
            m_fDiveTimer = 0.0f;
        } else {
            m_fDiveTimer = kDiveAfterHit;
            if (quillane::Is(sAction, "impactlowback"))
                quillane::RequestAction(GetAnimation(), quillane::kStunned, true);
        }
    } else if (quillane::Is(sAction, "impactmedium") || quillane::Is(sAction, "impactmediumback")) {
        // A medium hit brings on the dive whatever the count is.
        ++m_iHits;
        m_fStunTimer = 0.0f;
        m_fDiveTimer = 0.0f;
    } else if (quillane::Is(sAction, "attackfailsynchro")) {
        m_fDiveTimer = kDiveAfterBlock;
        m_iHits = 0;
    }
}

bool CAIQuillaneState_Charge::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs,
                                               CScriptMethodResults& /*results*/) {
    CRntString sAction;
    const quillane::EAnimCall eCall = quillane::ReadAnimCall(sName, pArgs, sAction);
    if (eCall == quillane::E_ANIM_CALL_START) OnAnimStart(sAction);
    if (eCall == quillane::E_ANIM_CALL_END) OnAnimEnd(sAction);
    // True for any start or end notification, even of an action that neither handler knows; false
    // for every other method.
    return eCall != quillane::E_ANIM_CALL_OTHER;
}

void CAIQuillaneState_Charge::OnCallback(int32_t /*iCallbackId*/, CProps& /*params*/) {}
