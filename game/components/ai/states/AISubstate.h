// CAISubstate: the base of states that run inside an AI state's machine of
// substates. An AI state with one int of its own and the name "AISUBSTATE".
#pragma once

#include <cstdint>

#include "game/components/ai/states/AIState.h"

class CAISubstate : public CAIState {
    DECLARE_TYPE(CAISubstate, CAIState)

public:
    CAISubstate();
    ~CAISubstate() override;

    // Names the state "AISUBSTATE".
    void SetDefaultName() override;

    int32_t m_iValue = 0;
};
