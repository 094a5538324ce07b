// CMorvanePastAttackComponent: the magic mode on every hit.
#include "game/components/enemies/morvanepast/MorvanePastAttackComponent.h"

#include "base/log/Assert.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/enemies/varen/DarkVarenAttackComponent.h"
#include "game/core/entity/Entity.h"

// Stamps the owner's current magic mode on outgoing damage before the base attack deals it. The AI
// component is looked up at binding and kept weakly, so each hit reads the mode afresh and a
// vanished AI leaves the record's kind alone.
DEFINE_TYPE(CMorvanePastAttackComponent) {}

bool CMorvanePastAttackComponent::BindSiblings() {
    const bool bBound = CAIAttackComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A live reference is kept, so binding again is harmless. The result is the base's alone: a
    // missing AI does not fail the binding.
    if (m_AI.Get() == nullptr) {
        CMorvanePastAIComponent* pAI = CMorvanePastAIComponent::Of(m_pOwner);
        m_AI.Assign(pAI != nullptr ? pAI->GetWeakRefTarget() : nullptr);
    }
    return bBound;
}

CMorvanePastAIComponent* CMorvanePastAttackComponent::GetAI() const {
    return static_cast<CMorvanePastAIComponent*>(m_AI.Get());
}

void CMorvanePastAttackComponent::Reset() { CDarkVarenAttackComponent::ResetAttack(*this); }

int32_t CMorvanePastAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    if (const CMorvanePastAIComponent* pAI = GetAI()) {
        const int32_t iMode = pAI->GetMagicMode();
        // The record is the caller's own, so the new kind remains in it after the call.
        if (iMode == CMorvanePastAIComponent::kModeVoid || iMode == CMorvanePastAIComponent::kModeChaos)
            info.m_iMagicKind = iMode;
    }
    return CAIAttackComponent::ApplyDamageTo(pTarget, info, state);
}
