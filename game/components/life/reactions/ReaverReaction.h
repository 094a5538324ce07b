// CReaverReaction: the reaver's reactions, which eat a bat swarm that reaches it.
#pragma once

#include "game/components/life/reactions/AIReactionComponent.h"

class CReaverReaction : public CAIReactionComponent {
    DECLARE_TYPE(CReaverReaction, CAIReactionComponent)

public:
    // Outside a "Hard To Blend" range: "eatbats" (forced) and the bats destroyed.
    void OnBatsHit(CEntity* pBats) override;
};
