// CMorvaneTargetComponent: the hold while busy and the turn to the player.
#include "game/components/ai/target/MorvaneTargetComponent.h"

#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"

// Adds a busy state to the alternating target: while the owner is in the air, blocking or dodging,
// its target does not change. BindSiblings finds the movement and reaction that IsFreeToSwitch
// asks, and both PreUpdate and OnDamaged use that answer to choose between switching and Hold.
DEFINE_TYPE(CMorvaneTargetComponent) {}

CMorvaneTargetComponent::CMorvaneTargetComponent()
    : CAlternatingTargetComponent("aivaren", 10.0f, 15.0f, 5.0f, 10.0f) {}

CMorvaneTargetComponent::~CMorvaneTargetComponent() {
    m_Movement.Reset();
    m_Reaction.Reset();
}

bool CMorvaneTargetComponent::BindSiblings() {
    CAlternatingTargetComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only an empty or dead reference is looked up again, so repeated calls keep a live one.
    if (m_Movement.Get() == nullptr) {
        CMovementComponent* pMovement =
            m_pOwner->GetComponent<CMovementComponent>(base::global::CRntString("MOVEMENT"));
        m_Movement.Assign(pMovement != nullptr ? pMovement->GetWeakRefTarget() : nullptr);
    }
    if (m_Reaction.Get() == nullptr) {
        CReactionComponent* pReaction =
            m_pOwner->GetComponent<CReactionComponent>(base::global::CRntString("REACTION"));
        m_Reaction.Assign(pReaction != nullptr ? pReaction->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CMovementComponent* CMorvaneTargetComponent::GetMovement() const {
    // The cast relies on BindSiblings, which stores nothing but a CMovementComponent in this
    // reference.
    return static_cast<CMovementComponent*>(m_Movement.Get());
}

CReactionComponent* CMorvaneTargetComponent::GetReaction() const {
    return static_cast<CReactionComponent*>(m_Reaction.Get());
}

bool CMorvaneTargetComponent::IsFreeToSwitch() const {
    const CMovementComponent* pMovement = GetMovement();
    CReactionComponent* pReaction = GetReaction();
    // A missing component counts as busy, so Update keeps a live target for as long as either one
    // is absent.
    return pMovement != nullptr && !pMovement->IsAirborne() && pReaction != nullptr && !pReaction->IsBlocking() &&
           !pReaction->IsDodging();
}

bool CMorvaneTargetComponent::PreUpdate() {
    // Without a live target a busy owner still goes on to Update, which can then take the player.
    // With one, returning true also skips the test for a target that ignores AI.
    if (m_Target.Get() == nullptr || IsFreeToSwitch()) return false;
    Hold();
    return true;
}

void CMorvaneTargetComponent::OnDamaged(const CLifeComponent::SDamageInfo& info) {
    CEntity* pPlayer = GetPlayer();
    if (pPlayer == nullptr || info.m_pAttacker != pPlayer || m_Target.Get() == pPlayer) return;
    if (!IsFreeToSwitch()) {
        // The hit is not remembered: the target stays for now, and the return to the player is
        // left to the timers or a later hit.
        Hold();
        return;
    }
    AssignTarget(pPlayer);
    DrawStayOnPlayer();
}
