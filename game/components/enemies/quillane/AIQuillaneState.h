// CAIQuillaneState ("QUILLANE"): the one fighting state of the Quillane boss.
// It owns the machine of substates that runs her whole fight: the opening
// (INITIAL), the wait and the choice of the next attack under the floor
// (UNDERGROUND) and the three attack substates (STAB, CHARGE, GRAB), which
// share the chosen attack through the machine's variables. Script methods and
// events go on to the current substate; leaving the state puts the substates
// back to UNDERGROUND.
//
// Owns the substate machine (tag E_ALLOC_AI) and its five states. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/states/AIState.h"

class CAIQuillaneState : public CAIState {
    DECLARE_TYPE(CAIQuillaneState, CAIState)

public:
    CAIQuillaneState();
    ~CAIQuillaneState() override;

    // Names the state "QUILLANE".
    void SetDefaultName() override;
    // The base's binding, then the substate machine with its five substates and their links.
    void OnInit() override;
    // The base's references, then those of every substate.
    void BindComponents() override;
    // Time in state += dt, then the substate machine's update.
    void Update(float fElapsed) override;
    // Time in state 0; the substate machine goes back to UNDERGROUND.
    void Exit(CBaseState* pNext) override;
    // The substate machine's debug drawing.
    void DebugDraw() override;
    void DebugDrawInfo(int32_t* pValue) override;

private:
    // Builds the substate machine; false (no machine) when memory ran out.
    bool BuildSubstates();
};
