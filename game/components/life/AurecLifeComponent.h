// CAurecLifeComponent: the life of the past-self character of the prologue,
// which teaches block, dodge and synchronized block. While a tutorial runs (or
// the player may not die) a hit that takes life calls the tutorial's failure
// and the life comes back; blocks call its successes. Its hit path is the
// player's without the damage factor, the pad feedback and the combat mode;
// a block always shows its effect.
//
// The tutorial flags are read from the game blackboard's "INTROTUTORIAL".
// Main thread only.
#pragma once

#include "game/components/life/PlayerLifeComponent.h"

class CAurecLifeComponent : public CPlayerLifeComponent {
    DECLARE_TYPE(CAurecLifeComponent, CPlayerLifeComponent)

public:
    static constexpr const char* kTutorialSection = "INTROTUTORIAL";

    int32_t ReceiveHit(SDamageInfo& info) override;
    // The player's; while a tutorial runs or death is not allowed, failures and the life back.
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    // The player's, then the block tutorial's success.
    void PlayBlockImpact(SDamageInfo& info, bool bFlag) override;

    // The tutorial flag of that name; the default when the section or the key is missing.
    static bool ReadTutorialFlag(const char* szName, bool bDefault);

private:
    // Whether the hit opens a synchronized block, under the tutorial's rule.
    bool IsTutorialSyncBlock(const SDamageInfo& info) const;
    // The tutorial's success, the synchronized block, the attacker told, the effect and the sound.
    void TutorialBlockFeedback(const SDamageInfo& info, bool& bSync, const base::math::CVector3D& vEffectAt);
};
