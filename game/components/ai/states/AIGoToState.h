// CAIGoToState ("GOTO"): takes the go-to request that a script placed in the
// AI's blackboard (section "GOTO") and walks the entity there. It arrives when
// the destination lies within its radius (along x, or in straight distance
// while flying); with "exactpos" it then blends to the exact point for 0.8 s
// through the interpolation component and places the entity there. On arrival
// it plays the arrival action and calls the arrival callback in the entity's
// script namespace, then returns.
//
// Weak references, no allocation. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/states/AIState.h"

class CAIGoToState : public CAIState {
    DECLARE_TYPE(CAIGoToState, CAIState)

public:
    // The blend to the exact point lasts this long; the interpolation's rate meanwhile.
    static constexpr float kSnapTime = 0.8f;
    static constexpr float kSnapRate = 10.0f;

    CAIGoToState();
    ~CAIGoToState() override;

    // Names the state "GOTO".
    void SetDefaultName() override;
    // The base's references, then the model updater, attack and reaction of the walk.
    void BindComponents() override;
    // Reads the request from the blackboard and clears its "wantsgoto".
    void Enter(CBaseState* pPrevious) override;
    // Walks, snaps and arrives (see the banner).
    void Update(float fElapsed) override;
    // Stops the entity where it stands.
    void Exit(CBaseState* pNext) override;
    // The common transitions, then the return once arrived.
    void CheckTransitions() override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    const base::math::CVector3D& GetDestination() const { return m_vDestination; }
    bool HasArrived() const { return m_bArrived; }
    bool IsSnapping() const { return m_bSnapping; }

    TStatePtr m_ReturnState;

protected:
    TComponentPtr m_GoToModelUpdater;
    TComponentPtr m_GoToAttack;
    TComponentPtr m_GoToReaction;
    base::global::CRntString m_sArriveAction;
    base::global::CRntString m_sArriveCallback;
    base::math::CVector3D m_vDestination;
    float m_fSpeed = 1.0f;
    bool m_bArrived = false;
    bool m_bExactPosition = true;
    bool m_bSnapping = false;
    float m_fSnapTime = 0.0f;
};
