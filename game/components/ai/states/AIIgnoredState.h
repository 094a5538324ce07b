// CAIIgnoredState ("IGNORED"): the AI is told to stand aside (the "Ignore AI"
// track, a timed ignore, the camera's edit mode). The entity stands facing its
// target and returns once it is no longer ignored.
//
// One weak link, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAIIgnoredState : public CAIState {
    DECLARE_TYPE(CAIIgnoredState, CAIState)

public:
    CAIIgnoredState();
    ~CAIIgnoredState() override;

    // Names the state "IGNORED".
    void SetDefaultName() override;
    // Stands facing the target.
    void Update(float fElapsed) override;
    // The common transitions, then the return once no longer ignored.
    void CheckTransitions() override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    TStatePtr m_ReturnState;
};
