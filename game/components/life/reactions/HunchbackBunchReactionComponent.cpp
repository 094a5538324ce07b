// CHunchbackBunchReactionComponent: the timed block.
#include "game/components/life/reactions/HunchbackBunchReactionComponent.h"

#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"

// Counts the time since the last block and starts the block animation once the limit is reached.
DEFINE_TYPE(CHunchbackBunchReactionComponent) { TYPE_VAR(m_fTimeToCheckRandomBlock, 'f', 6.0f); }

void CHunchbackBunchReactionComponent::Update(float fElapsed) {
    CAIReactionComponent::Update(fElapsed);
    if (CurrentEventBool("Reactionability", "Block")) {
        // A running block holds the timer at 0, so the wait counts from the block's end.
        m_fBlockTimer = 0.0f;
        return;
    }
    m_fBlockTimer += fElapsed;
    CComponent* pAttack = GetAttack();
    const bool bAttacking = pAttack != nullptr && CAttackComponent::From(pAttack) != nullptr &&
                            CAttackComponent::From(pAttack)->IsAttackRunning();
    CAnimationComponent* pAnimation = GetAnimation();
    // The timer keeps counting when a condition fails, so a block held back by an attack can come
    // in the first update after it.
    if (pAnimation == nullptr || !IsFirstInLine() || m_fBlockTimer < m_fTimeToCheckRandomBlock || bAttacking ||
        GetBlockAnimation().IsEmpty())
        return;
    m_fBlockTimer = 0.0f;
    pAnimation->SetAction(GetBlockAnimation(), AllowsBlockOrDodge(), false, true);
}
