// CAINecromancerDeadFingerState ("DEAD_FINGER"): in the last phase the boss
// stands between two fixed points of the room, teleports in, relaxes and,
// while relaxing, throws a dead finger along the floor whenever the player is
// more than 400 away along x; when the player stays close for more than two
// seconds, or after a hit gave way to the relax action, it teleports again.
// The dead-finger camera follows every frame. Its CRAZY target is SEAL_RING;
// it leaves for INITIAL when the phase changes. References are weak.
#pragma once

#include "game/components/ai/states/AIState.h"

class CNecromancerAIComponent;

class CAINecromancerDeadFingerState : public CAIState {
    DECLARE_TYPE(CAINecromancerDeadFingerState, CAIState)

public:
    static constexpr int32_t kSealRingPhase = 2;
    // Beyond this distance along x a dead finger is thrown; closer, the boss teleports after the delay.
    static constexpr float kThrowDistance = 400.0f;
    static constexpr float kTeleportDelay = 2.0f;

    CAINecromancerDeadFingerState();
    ~CAINecromancerDeadFingerState() override;

    // Names the state "DEAD_FINGER".
    void SetDefaultName() override;
    // The base's references, then the seal ring and the necromancer's AI.
    void BindComponents() override;
    // Not impacted; the hook "OnDeadFingerStateEnter".
    void Enter(CBaseState* pPrevious) override;
    // The camera, then teleport-in, relax and throws (see the banner); the walk toward the player.
    void Update(float fElapsed) override;
    // The hook "OnDeadFingerStateExit".
    void Exit(CBaseState* pNext) override;
    // The common transitions, then INITIAL unless the phase is 2.
    void CheckTransitions() override;
    // "OnImpactLow", "OnImpactMedium", "OnImpactHard" and "OnImpactTeleport"; others to the base.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;
    // The base's links and "m_LeaveState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    // The live necromancer AI, else null.
    CNecromancerAIComponent* GetNecromancerAI() const;
    bool IsImpacted() const { return m_bImpacted; }
    float GetAttackTimer() const { return m_fAttackTimer; }

    TStatePtr m_LeaveState;

protected:
    // Requests the teleport-in, forced, and forgets the impact.
    void TeleportIn();
    // Whether the current action's name contains the text (false without the animation).
    bool ActionContains(const char* pText) const;
    // Requests the action; nothing without the animation.
    void Request(const char* pAction, bool bForce);

    float m_fAttackTimer = 0.0f;
    bool m_bImpacted = false;
    TComponentPtr m_SealRing;
    TComponentPtr m_NecromancerAI;
};
