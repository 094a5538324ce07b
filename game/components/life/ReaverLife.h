// CReaverLife: the reaver's life. Invulnerable while it regenerates; a hit
// that takes it below the share of its phase (66 %, 33 %, 10 %) gives the
// share back and starts the regeneration.
#pragma once

#include "game/components/life/EnemyLifeComponent.h"

class CReaverLife : public CEnemyLifeComponent {
    DECLARE_TYPE(CReaverLife, CEnemyLifeComponent)

public:
    // How far from the reaver toward its target the block effect of a hit during "regen" shows.
    static constexpr float kRegenBlockDistance = 350.0f;

    // Refused during "regen"; in phase 3 while running a grab, kept at 10 % (result 4).
    int32_t ReceiveHit(SDamageInfo& info) override;
    // The enemy life's impact, then the regeneration threshold of the phase.
    void ApplyHit(SDamageInfo& info, bool bForceHard) override;

    // The behaviour preset index of the AI (the phase); 0 without one.
    int32_t GetPhase() const;
    // The share of the maximum the phase regenerates to; 0 for none.
    static float RegenerationShare(int32_t iPhase);
};
