// CReaverReaction: eating the bats.
#include "game/components/life/reactions/ReaverReaction.h"

#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/Entity.h"

using base::global::CRntString;

// Answers a bat swarm's contact by playing a forced eating action and destroying the swarm.
DEFINE_TYPE(CReaverReaction) {}

void CReaverReaction::OnBatsHit(CEntity* pBats) {
    CAnimationComponent* pAnimation = GetAnimation();
    if (pAnimation == nullptr || pBats == nullptr) return;  // no animation, or no bats
    // Leaving here also spares the bats, so they are not destroyed without the eating action being
    // requested.
    if (pAnimation->FindEventAt(-1, CRntString("Hard To Blend")) != nullptr) return;
    pAnimation->SetAction(CRntString("eatbats"), true, false, true);
    pBats->Destroy();
}
