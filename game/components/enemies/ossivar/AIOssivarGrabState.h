// CAIOssivarGrabState ("GRAB"): Ossivar holds his grabbing pose until the
// grab takes over or the grab attack is over, keeping in contact with the
// target: while his movement is halted he is pulled toward the target (at
// most m_fMaxPull in all), otherwise he walks toward it at 200 units a second
// where no other entity stands in the way. An "Ignore Movement" key of the
// current action holds him still.
//
// References are weak. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CGrabComponent;

class CAIOssivarGrabState : public CAIState {
    DECLARE_TYPE(CAIOssivarGrabState, CAIState)

public:
    // The walk's speed along x and the gap kept beyond both radii.
    static constexpr float kWalkSpeed = 200.0f;
    static constexpr float kContactGap = 10.0f;

    CAIOssivarGrabState() = default;
    ~CAIOssivarGrabState() override = default;

    // Names the state "GRAB".
    void SetDefaultName() override;
    // The base's references, then the grab component.
    void BindComponents() override;
    // Time in state 0, nothing pulled.
    void Enter(CBaseState* pPrevious) override;
    // The pull or the walk toward the target (see the banner).
    void Update(float fElapsed) override;
    // The common transitions, then the return once the grab is active or no attack runs.
    void CheckTransitions() override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    // The live grab component, else null.
    CGrabComponent* GetGrab() const;
    float GetPulled() const { return m_fPulled; }

    TStatePtr m_ReturnState;
    float m_fMaxPull = 400.0f;

protected:
    float m_fPulled = 0.0f;
    TComponentPtr m_Grab;
};
