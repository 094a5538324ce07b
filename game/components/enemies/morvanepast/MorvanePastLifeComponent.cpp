// CMorvanePastLifeComponent: the resistance to his own magic and the mirror block impact.
#include "game/components/enemies/morvanepast/MorvanePastLifeComponent.h"

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/morvanepast/MorvanePastAIComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Scales down incoming hits that match the owner's magic mode or carry no magic, and picks the
// animation for a blocked hit. The mode comes from a weakly held AI component found at binding.
// Both overrides adjust or intercept first and leave the rest to the enemy life.
DEFINE_TYPE(CMorvanePastLifeComponent) {}

bool CMorvanePastLifeComponent::BindSiblings() {
    const bool bBound = CEnemyLifeComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Looked up again only when the reference is empty; the lookup does not influence the returned
    // result.
    if (m_AI.Get() == nullptr) {
        CMorvanePastAIComponent* pAI = CMorvanePastAIComponent::Of(m_pOwner);
        m_AI.Assign(pAI != nullptr ? pAI->GetWeakRefTarget() : nullptr);
    }
    return bBound;
}

CMorvanePastAIComponent* CMorvanePastLifeComponent::GetAI() const {
    return static_cast<CMorvanePastAIComponent*>(m_AI.Get());
}

int32_t CMorvanePastLifeComponent::ApplyDamage(SDamageInfo& info, float fMultiplier) {
    const CMagicComponent* pMagic = info.m_pAttacker != nullptr ? CMagicComponent::Of(info.m_pAttacker) : nullptr;
    const CMorvanePastAIComponent* pAI = GetAI();
    // The resistance needs all three: an attacker with a magic component, that component in combat
    // mode, and a live AI. Otherwise the hit goes through unchanged.
    if (pMagic != nullptr && pMagic->IsInCombatMode() && pAI != nullptr) {
        const int32_t iMode = pAI->GetMagicMode();
        const bool bOwnMode =
            iMode == CMorvanePastAIComponent::kModeVoid || iMode == CMorvanePastAIComponent::kModeChaos;
        // In void mode with a multiplier of 1.5, a hit without magic goes on with 0.3 and one of
        // void magic with 0.15, both with strength 0. A chaos hit keeps 1.5 and its strength. The
        // strength is cleared in the caller's record and stays cleared.
        if (bOwnMode && info.m_iMagicKind == 0) {
            fMultiplier *= kPlainShare;
            info.m_iStrength = 0;
        } else if (bOwnMode && info.m_iMagicKind == iMode) {
            fMultiplier *= kOwnMagicShare;
            info.m_iStrength = 0;
        }
    }
    return CEnemyLifeComponent::ApplyDamage(info, fMultiplier);
}

void CMorvanePastLifeComponent::PlayBlockedImpact(SDamageInfo& info, bool bEnergyDropped) {
    CAnimationComponent* pAnimation = GetAnimation();
    CReactionComponent* pReaction = GetReactionComponent();
    // When this test fails nothing is played, not even the base's impact.
    if (pAnimation == nullptr || pReaction == nullptr || !pReaction->IsBlocking() ||
        !pAnimation->CurrentActionNameContains("block"))
        return;
    const CMovementComponent* pMovement = GetMovement();
    // An animation named by the hit itself takes precedence over the mirror impact. The impact's
    // own name contains both "block" and "mirror", so a second hit during it passes these tests
    // again and reaches the restart below.
    if (info.m_sBlockAnimation.IsEmpty() && pMovement != nullptr && !pMovement->IsAirborne() &&
        pAnimation->CurrentActionNameContains("mirror")) {
        const CRntString sImpact(kMirrorBlockImpact);
        // The same impact again starts over from the idle loop.
        if (pAnimation->IsCurrentAction(sImpact))
            pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
        pAnimation->SetAction(sImpact, true, false, true);
        return;
    }
    CEnemyLifeComponent::PlayBlockedImpact(info, bEnergyDropped);
}
