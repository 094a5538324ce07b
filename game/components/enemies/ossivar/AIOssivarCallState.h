// CAIOssivarCallState ("CALL"): Ossivar has called his creatures. While the
// state runs he stays out of the team manager's lists, has no entity
// collision and is kept in the combat camera's frame; he follows the target
// on the floor. Once every creature he was told of is dead and the target
// stands on the ground near him (or after 3 s) he blends into the grab for
// 0.2 s; leaving, he rejoins the team and launches GRABRIGHT or GRABLEFT.
// A call that never had a creature never ends by itself.
//
// References are weak. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CEntityCollisionComponent;

class CAIOssivarCallState : public CAIState {
    DECLARE_TYPE(CAIOssivarCallState, CAIState)

public:
    // The wait after the last creature died, the near distance and the blend.
    static constexpr float kMaxWait = 3.0f;
    static constexpr float kNearDistance = 1200.0f;
    static constexpr float kBlendTime = 0.2f;
    // Walks (speed factor 0.5) while the target is farther than this along x.
    static constexpr float kWalkDistance = 250.0f;
    static constexpr float kWalkSpeed = 0.5f;
    // The reach of the floor projections.
    static constexpr float kFloorReach = 1000.0f;

    CAIOssivarCallState() = default;
    ~CAIOssivarCallState() override = default;

    // Names the state "CALL".
    void SetDefaultName() override;
    // The base's references, then the entity collision.
    void BindComponents() override;
    // Out of the team, no collision, the forced camera entity, the scenario hook, the "attackcall"
    // prefix and the flag the forced call names.
    void Enter(CBaseState* pPrevious) override;
    // The blend, or following the target and waiting for the creatures (see the banner).
    void Update(float fElapsed) override;
    // Back in the team, the attack recorded and ended, collision and camera back, the scenario
    // hook, the grab launched.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then GRAB once done.
    void CheckTransitions() override;
    // The base's links and "m_GrabState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    // The live entity collision, else null.
    CEntityCollisionComponent* GetEntityCollision() const;
    bool IsDone() const { return m_bDone; }
    float GetWaitTime() const { return m_fWaitTime; }
    float GetBlendTime() const { return m_fBlendTime; }

    TStatePtr m_GrabState;

protected:
    bool m_bDone = false;
    float m_fWaitTime = 0.0f;
    float m_fBlendTime = 0.0f;
    TComponentPtr m_EntityCollision;
};
