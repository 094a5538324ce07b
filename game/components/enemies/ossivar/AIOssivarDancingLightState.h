// CAIOssivarDancingLightState ("DANCING_LIGHT"): Ossivar's dance of lights.
// Between mini-attacks he relaxes in the dance; at the end of each
// mini-attack ("OnEndDancingLightMiniAttack") he picks the next one by the
// target's side and the dance pattern, until 20 s have passed and he asks for
// the dance's end action; its end ("OnDancingLightEnd") places him at his
// model's root and blends into the grab, which he launches on leaving.
//
// References are weak. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/states/AIState.h"

class CEntityCollisionComponent;

class CAIOssivarDancingLightState : public CAIState {
    DECLARE_TYPE(CAIOssivarDancingLightState, CAIState)

public:
    // The target counts as near for the side rule within this distance along x.
    static constexpr float kNearDistance = 400.0f;
    // The yaw he faces after a mini-attack and at the end.
    static constexpr float kFacingYaw = 1.57f;

    CAIOssivarDancingLightState() = default;
    ~CAIOssivarDancingLightState() override = default;

    // Names the state "DANCING_LIGHT".
    void SetDefaultName() override;
    // The base's references, then the entity collision.
    void BindComponents() override;
    // No collision, the scenario hook, the flag the forced dance names and its mode.
    void Enter(CBaseState* pPrevious) override;
    // The dance time; the relax action while no dance action plays.
    void Update(float fElapsed) override;
    // The attack recorded and ended, collision back, the scenario hook, the grab launched.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then GRAB once done.
    void CheckTransitions() override;
    // "OnEndDancingLightMiniAttack" and "OnDancingLightEnd": without a record nothing, with the
    // empty letters the next mini-attack or the end; handled. Others go to the base.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;
    // The base's links and "m_GrabState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    // The next mini-attack for the side and the mode, or the end action past the time.
    void ChooseNextDanceAction();
    // Done; at the model's root; facing; the blend into the grab.
    void EndDance();

    // The live entity collision, else null.
    CEntityCollisionComponent* GetEntityCollision() const;
    bool IsDone() const { return m_bDone; }
    float GetElapsed() const { return m_fElapsed; }
    int32_t GetMode() const { return m_iMode; }

    TStatePtr m_GrabState;
    float m_fMaxTime = 20.0f;

protected:
    bool m_bDone = false;
    float m_fElapsed = 0.0f;
    int32_t m_iMode = 0;
    TComponentPtr m_EntityCollision;
};
