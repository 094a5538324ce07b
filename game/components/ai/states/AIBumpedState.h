// CAIBumpedState ("BUMPED"): the player bumped into the entity while it could
// attack. On its first update, unless the animation says "Is Turning", the
// entity asks for one forced attack order chosen as an attack order of its
// team line, when the target stands within both radii plus the bump reach
// along x; it leaves once that one attempt is over and the attack component
// is free. Entering marks the team manager's bump time, so no other entity
// schedules an attack in the same game instant.
//
// Weak references, one attack query in the attempt. Main thread only.
#pragma once

#include "game/components/ai/states/AIState.h"

class CAttackComponent;

class CAIBumpedState : public CAIState {
    DECLARE_TYPE(CAIBumpedState, CAIState)

public:
    CAIBumpedState();
    ~CAIBumpedState() override;

    // Names the state "BUMPED".
    void SetDefaultName() override;
    // The base's references, then the attack component under "ATTACK".
    void BindComponents() override;
    // Time in state 0, no attempt yet, the team manager's bump time now.
    void Enter(CBaseState* pPrevious) override;
    // The one attempt (see the banner).
    void Update(float fElapsed) override;
    // The common transitions, then the return once the attempt is over and the attack is free.
    void CheckTransitions() override;
    // True: a bumped entity counts as fighting.
    bool IsCombatState() override;
    // The base's links and "m_ReturnState".
    bool SetStateLink(const char* pLink, CBaseState* pState) override;

    // The live attack component, else null.
    CAttackComponent* GetBumpAttack() const;
    bool HasTried() const { return m_bTried; }

    TStatePtr m_ReturnState;
    float m_fBumpReach = 200.0f;

protected:
    TComponentPtr m_BumpAttack;
    bool m_bTried = false;
};
