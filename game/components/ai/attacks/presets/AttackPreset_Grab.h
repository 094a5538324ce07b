// CAttackPreset_Grab: a grab: the default tests, a wait after the player's last grab and a rule of how owner and target
// move.
#pragma once

#include "game/components/ai/attacks/presets/AttackPreset_Default.h"

class CAttackPreset_Grab : public CAttackPreset_Default {
    DECLARE_TYPE(CAttackPreset_Grab, CAttackPreset_Default)

public:
    bool Decide(SAttackQuery& query) override;

    // Motion rules: closing in on each other, moving apart, the same way, any.
    enum EMotionRule : int32_t { E_MOTION_CLOSING = 0, E_MOTION_APART = 1, E_MOTION_SAME_WAY = 2, E_MOTION_ANY = 3 };

    // Registered.
    float m_fWaitTimeAfterGrab = 10.0f;
    // Set by the table builders.
    int32_t m_iMotionRule = E_MOTION_ANY;
};
