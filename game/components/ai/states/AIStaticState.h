// CAIStaticState ("STATIC"): the entity stands still: each update asks its
// movement to stand. No enemy definition makes it; it is made by class name.
//
// One weak reference, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAIStaticState : public CAIState {
    DECLARE_TYPE(CAIStaticState, CAIState)

public:
    CAIStaticState();
    ~CAIStaticState() override;

    // Names the state "STATIC".
    void SetDefaultName() override;
    // The base's references, then the movement under "MOVEMENT".
    void BindComponents() override;
    // The movement stands: no direction, no facing, speed 0.
    void Update(float fElapsed) override;

protected:
    TComponentPtr m_StaticMovement;
};
