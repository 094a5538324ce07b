// CAIIdleState ("IDLE"): the state an ordinary enemy starts in and comes back
// to. It stands where it is, facing its target, and hands over once the target
// enters its combat zone (the zone's combat box when the entity touches it,
// else the zone box), or at once without a zone.
//
// Two weak links, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAIIdleState : public CAIState {
    DECLARE_TYPE(CAIIdleState, CAIState)

public:
    CAIIdleState();
    ~CAIIdleState() override;

    // Names the state "IDLE".
    void SetDefaultName() override;
    // Stands facing the target.
    void Update(float fElapsed) override;
    // The common transitions, then the zone's.
    void CheckTransitions() override;
    // The base's links, "m_NoZoneState" and "m_InZoneState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    TStatePtr m_NoZoneState;
    TStatePtr m_InZoneState;
};
