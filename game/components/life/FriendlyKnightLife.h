// CFriendlyKnightLife: the life of the knights that fight beside the player in
// the intro. A creature's hit does triple damage; of "knight1", "knight2" and
// "knight3" the last one alive cannot die (unless the intro tutorial's
// "AllowKnightDeath" is set) and two deaths are at least 1.5 s apart; a knight
// that may not die gets its life back after the damage. The damage overlay
// shows only for the player's hits.
#pragma once

#include "game/components/life/EnemyLifeComponent.h"

class CFriendlyKnightLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CFriendlyKnightLife, CEnemyLifeComponent)

public:
    // Least game time between two allowed knight deaths.
    static constexpr float kDeathSpacing = 1.5f;
    static constexpr float kCreatureDamageFactor = 3.0f;

    int32_t ReceiveHit(SDamageInfo& info) override;
    int32_t ApplyDamage(SDamageInfo& info, float fMultiplier) override;
    void PlayHitEffects(SDamageInfo& info) override;

    // The game time of the last allowed knight death, shared by all knights (0 at start).
    static float GetLastDeathTime();
    static void SetLastDeathTime(float fTime);

private:
    // The tutorial allows it, or at least two of the three knights are alive.
    static bool IsDeathAllowed();
};
