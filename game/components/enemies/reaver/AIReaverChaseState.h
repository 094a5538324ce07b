// CAIReaverChaseState ("CHASE"): the reaver's chase. Bats thrown at its face
// make it eat them ("gluttony"), after which it relaxes again. Hanging above
// (an action with "up" in its name) it does not chase: it drops with
// "slowfall" after 10 to 15 s, a second later while the target is still in an
// impact reaction. Otherwise it chases as every enemy does.
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CAIReaverChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIReaverChaseState, CAIChaseState)

public:
    // The bounds of the time the reaver hangs above, and the wait while the target is impacted.
    static constexpr float kMinHangTime = 10.0f;
    static constexpr float kMaxHangTime = 15.0f;
    static constexpr float kImpactWait = 1.0f;
    // The event track that lets an action ignore the bats.
    static constexpr const char* kIgnoreBatsTrack = "Ignore Ilvaro Bats";

    // Nothing without a target; the bats, then the hang or the generic chase.
    void Update(float fElapsed) override;

    float GetSlowFallTimer() const { return m_fSlowFallTimer; }

    float m_fSlowFallTimer = 0.0f;
};
