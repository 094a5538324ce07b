// CCreatureLifeComponent: the life of the small creatures that other enemies
// hurt. Hits by anyone but the player are weak and seldom cause reactions; the
// creature goes crazy only while the intro tutorial allows it, and shows the
// damage overlay only for the player's hits.
#pragma once

#include "game/components/life/EnemyLifeComponent.h"

class CFXComponent;

class CCreatureLifeComponent : public CEnemyLifeComponent {
    DECLARE_TYPE(CCreatureLifeComponent, CEnemyLifeComponent)

public:
    // Most damage a hit by another enemy deals.
    static constexpr float kMaxOtherDamage = 10.0f;

    int32_t ReceiveHit(SDamageInfo& info) override;
    bool ShouldGoCrazy(SDamageInfo& info, float fMultiplier) override;
    void PlayHitEffects(SDamageInfo& info) override;
    // The enemy's blood and ragdoll effects of the hit, without the overlay flash.
    static void PlayHitEffectsWithoutFlash(CFXComponent* pEffects, SDamageInfo& info);
};
