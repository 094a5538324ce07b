// CAIHunchbackBunchChaseState ("CHASE" of the hunchback bunch): the chase,
// except while its animation marks it as blocking ("Logic Info", "Is
// Blocking") without a locked order. Then it gives its attack slots back and
// keeps walking into the middle of its band (within 50 either way), facing
// the target.
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CAIHunchbackBunchChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIHunchbackBunchChaseState, CAIChaseState)

public:
    // Half the window around the band's middle that a blocking bunch keeps to.
    static constexpr float kMidBandWindow = 50.0f;

    // Nothing without the animation or a target, or while the AI is ignored; the chase unless
    // blocking without a locked order; else the blocking walk.
    void Update(float fElapsed) override;
};
