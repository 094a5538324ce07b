// CAIOssivarChaseState ("CHASE"): Ossivar's chase. The framework's chase
// state, which hands the fight to the CALL state as soon as a call attack
// ("CALL", "CALL_INTRO", "CALL_CUTSCENE") runs and to the DANCING_LIGHT state
// as soon as a dance attack ("DANCING_LIGHT", "DANCING_LIGHT_INTRO") runs.
//
// Both states are weak references the definition wires. Main thread only.
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CAIOssivarChaseState : public CAIChaseState {
    DECLARE_TYPE(CAIOssivarChaseState, CAIChaseState)

public:
    CAIOssivarChaseState() = default;
    ~CAIOssivarChaseState() override = default;

    // The common transitions, then CALL or DANCING_LIGHT while one of their attacks runs.
    void CheckTransitions() override;
    // The base's links, "m_CallState" and "m_DancingLightState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    TStatePtr m_CallState;
    TStatePtr m_DancingLightState;
};
