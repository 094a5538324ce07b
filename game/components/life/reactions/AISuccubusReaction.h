// CAISuccubusReaction: the succubus's reactions. It ignores announcements
// while its shield shows and dodges sideways or back, whichever way is free.
#pragma once

#include "game/components/life/reactions/AIReactionComponent.h"

class CAISuccubusReaction : public CAIReactionComponent {
    DECLARE_TYPE(CAISuccubusReaction, CAIReactionComponent)

public:
    // How far the dodge looks for a free way.
    static constexpr float kDodgeProbe = 400.0f;

    // Ignored while the shield entity shows its model; else the base's.
    void React(CEntity* pAttacker, int32_t iStrength, bool bWideAttack, float fDistance, bool bUnbreakable,
               bool bResetCounterAttack, bool bHitUp) override;
    // The current action's name contains "dodge".
    bool IsDodging() override;
    // "dodgeright" or "dodgeleft" away from the target when that way is clear, else "dodgeback";
    // true with a target.
    bool Dodge(bool bForward, bool bForce) override;
};
