// CAIOutsideCombatZoneState ("OUT_COMBAT_ZONE"): the entity is outside its
// combat zone, its target is in another zone, or a neighbour asked it to
// leave. It walks to the zone's return point facing its target, asks the
// neighbour in its way to leave too (so two enemies do not block each other at
// the zone's edge), and hands over at the return point or once it may rejoin.
//
// Weak links, no allocation. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAIOutsideCombatZoneState : public CAIState {
    DECLARE_TYPE(CAIOutsideCombatZoneState, CAIState)

public:
    // Within this distance along x of the return point the entity has reached it.
    static constexpr float kReturnPointReach = 100.0f;

    CAIOutsideCombatZoneState();
    ~CAIOutsideCombatZoneState() override;

    // Names the state "OUT_COMBAT_ZONE".
    void SetDefaultName() override;
    // Walks to the return point; the neighbour in the way must leave.
    void Update(float fElapsed) override;
    // The common transitions, then no zone, the return point and the rejoin.
    void CheckTransitions() override;
    // The base's links, "m_NoZoneState", "m_AtReturnPointState" and "m_RejoinState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    TStatePtr m_NoZoneState;
    TStatePtr m_AtReturnPointState;
    TStatePtr m_RejoinState;
};
