// CBaseState: one state of a state machine (CStateMachine). A reflected object
// entered with the state it follows, updated every frame while current, asked
// to check its transitions, and exited with the state that follows it. A state
// asks to leave by naming its successor with SetNextState; the machine makes
// the change after the state's update. States reach each other only through
// weak pointers (their CTypedObject weak-reference targets), so a dead state
// reads as none. Derived states (the AI's) override the virtual operations;
// the base does nothing in them.
//
// Owned by its machine; main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/core/types/TypeRegistration.h"

class CEntity;
class CStateMachine;

class CBaseState : public CTypedObject {
    DECLARE_TYPE(CBaseState, CTypedObject)

public:
    // How states hold one another: a weak pointer through the state's typed-object target.
    using TStatePtr = base::global::CWeakPtr<CTypedObject>;

    // No time in state, no owner, an empty name, no machine, no successor.
    CBaseState();
    ~CBaseState() override;

    // Gives the state its name; the base's is "BASE", each state class assigns its own.
    virtual void SetDefaultName();
    // Names the state, stores the owner, then runs OnInit.
    virtual void Init(CEntity* pOwner);
    // Takes what the state needs from its owner; nothing in the base.
    virtual void OnInit();
    // The state becomes current after pPrevious (may be null).
    virtual void Enter(CBaseState* pPrevious);
    // One frame while current.
    virtual void Update(float fElapsed);
    // The state stops being current; pNext follows it.
    virtual void Exit(CBaseState* pNext);
    // Asks for a successor with SetNextState when the state should leave; nothing in the base.
    virtual void CheckTransitions();
    // A named event with a pointer and two integers whose meaning the state defines; true when handled.
    virtual bool OnNamedEvent(const base::global::CRntString& sEvent, void* pArgument, int32_t iFirst, int32_t iSecond);
    // Debug drawing; nothing in the base.
    virtual void DebugDraw();
    // Debug information drawing; nothing in the base.
    virtual void DebugDrawInfo(int32_t* pValue);

    // Stores the successor the machine changes to after this update; a pointer to no
    // living state clears it. Returns the stored state, or null.
    CBaseState* SetNextState(const TStatePtr& wpState);
    // The requested successor, or null when none was requested or it died.
    CBaseState* GetNextState() const { return FromPtr(m_NextState); }
    // Hands the requested successor over and clears the request (null when none or dead).
    CBaseState* TakeNextState();

    // The state's own name.
    const base::global::CRntString& GetName() const { return m_sName; }
    // The entity whose behaviour the state drives; null before Init.
    CEntity* GetOwner() const { return m_pOwner; }
    // The machine holding the state; null until it is added.
    CStateMachine* GetMachine() const { return m_pMachine; }
    // Sets the machine holding the state (the code adding the state does this).
    void SetMachine(CStateMachine* pMachine) { m_pMachine = pMachine; }
    // Seconds spent in the state, as kept by derived states.
    float GetTimeInState() const { return m_fTimeInState; }

    // A weak pointer to the state (none for null, or when its target cannot be made).
    static TStatePtr MakePtr(CBaseState* pState);
    // The living state behind a weak pointer; null when none, dead, or not a state.
    static CBaseState* FromPtr(const TStatePtr& wpState);

protected:
    float m_fTimeInState = 0.0f;
    CEntity* m_pOwner = nullptr;
    base::global::CRntString m_sName;
    CStateMachine* m_pMachine = nullptr;
    TStatePtr m_NextState;
};
