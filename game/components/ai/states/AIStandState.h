// CAIStandState ("CHASE" of the stationary enemies): a chase state that never
// walks. It turns toward its target, asks for its "MELEE" attack when the
// target comes within the melee preset's reach, and launches its orders where
// it stands. Made instead of CAIChaseState when a definition names it as its
// chase class; its other operations are the chase state's.
//
// Weak references, one order check a frame. Main thread only.
#pragma once

#include "game/components/ai/states/AIChaseState.h"

class CAIStandState : public CAIChaseState {
    DECLARE_TYPE(CAIStandState, CAIChaseState)

public:
    CAIStandState();
    ~CAIStandState() override;

    // The initial mode and the team position (no facing, no band).
    void Enter(CBaseState* pPrevious) override;
    // The order check, the melee request, the modes and the turn (see the banner).
    void Update(float fElapsed) override;
    // Faces the target without moving.
    void Exit(CBaseState* pNext) override;
};
