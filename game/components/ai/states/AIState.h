// CAIState: the base of every state of an AI component's machine. It caches
// the owner's components, carries the seven common transition targets that
// every AI state checks in one order (go to, combat zone, bumped, ignored,
// target dead, crazy, dead), may own a machine of substates, and answers
// whether the entity could schedule an attack now. The enemy definition wires
// the targets when it builds the machine; a target left empty sets no state.
//
// Every reference is weak: a state or component that died reads as none.
// Owned by its machine; main thread only.
#pragma once

#include <cstdint>

#include "base/global/WeakPtr.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/state/BaseState.h"

class CAIComponent;
class CAnimationComponent;
class CAttackDefinition;
class CCharacterLifeComponent;
class CComponent;
class CMovementComponent;
class CModelUpdaterComponent;
class CProps;
class CScriptComponent;
class CScriptMethodResults;
class CStateMachine;
struct SScriptCallArgs;

class CAIState : public CBaseState {
    DECLARE_TYPE(CAIState, CBaseState)

public:
    using TComponentPtr = base::global::CWeakPtr<CTypedObject>;
    // The class of the script partner the state binds under "SCRIPT".
    static constexpr const char* kScriptClass = "CAIScriptComponent";

    CAIState();
    // Deletes the substate machine; every reference is released.
    ~CAIState() override;

    // Names the state "AI".
    void SetDefaultName() override;
    // Binds the nine component references (BindComponents).
    void OnInit() override;
    // Time in state 0.
    void Enter(CBaseState* pPrevious) override;
    // Time in state += dt; a substate machine is updated by the state that owns it.
    void Update(float fElapsed) override;
    // Time in state 0.
    void Exit(CBaseState* pNext) override;
    // The common transitions (SelectTransition): the last that holds wins.
    void CheckTransitions() override;

    // Binds each of the nine references that is empty or dead, by key and class.
    virtual void BindComponents();
    // A script method: given to the current substate; false without one. A null record only
    // asks whether the method exists.
    virtual bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                                  CScriptMethodResults& results);
    // An attack of the owner ended: given to the current substate.
    virtual void OnAttackEnded();
    // Whether the entity could start an attack now.
    virtual bool TryScheduleAttack();
    // The attack for a slot the team manager hands out; null: the slot is not taken.
    virtual CAttackDefinition* ChooseAttackForSlot(int32_t iSlotKind);
    // Whether the team manager keeps the entity in its combat lists; false here.
    virtual bool IsCombatState();
    // An animation event: given to the current substate.
    virtual void OnCallback(int32_t iCallbackId, CProps& params);
    // A hit was applied to the owner; nothing here.
    virtual void OnDamage(CLifeComponent::SDamageInfo& info);
    // Sets the link of the name ("m_DeadState" ...) to the state; false for a name the
    // state has no link of. Derived states add their own links.
    virtual bool SetStateLink(const char* pLink, CBaseState* pState);

    // The entity the state fights: the target component's target, else the player
    // unless the owner is the player.
    CEntity* GetTarget() const;
    // The current substate when it is an AI state, else null.
    CAIState* GetCurrentSubstate() const;
    // The owned substate machine (null when none); a derived state creates it.
    CStateMachine* GetSubstateMachine() const { return m_pSubstateMachine; }
    void SetSubstateMachine(CStateMachine* pMachine);

    // The live references, else null.
    CAIComponent* GetAI() const;
    CCharacterLifeComponent* GetLife() const;
    CComponent* GetNavigation() const;
    CComponent* GetAttack() const;
    CMovementComponent* GetMovement() const;
    CAnimationComponent* GetAnimation() const;
    CModelUpdaterComponent* GetModelUpdater() const;
    CComponent* GetReaction() const;
    CScriptComponent* GetScript() const;

    TStatePtr m_OutCombatZoneState;
    TStatePtr m_BumpedState;
    TStatePtr m_DeadState;
    TStatePtr m_IgnoredState;
    TStatePtr m_PlayerDeadState;
    TStatePtr m_CrazyState;
    TStatePtr m_GoToState;
    bool m_bJoinsTeam = true;

protected:
    // Binds the reference to the owner's component under the key when it is empty or dead and
    // the component is of the class (by type record, or by class name when pClassName is given).
    void Rebind(TComponentPtr& ref, const char* pKey, const CType* pType, const char* pClassName = nullptr) const;
    // With the navigation bound: stands where the entity is, facing the target ((1, 0, 0) without one).
    void StandFacingTarget();
    // The bool of the current frame's "Logic Info" key (false without the animation or the key).
    bool LogicInfo(const char* pName) const;

    CStateMachine* m_pSubstateMachine = nullptr;
    TComponentPtr m_AI;
    TComponentPtr m_Life;
    TComponentPtr m_Navigation;
    TComponentPtr m_Attack;
    TComponentPtr m_Movement;
    TComponentPtr m_Animation;
    TComponentPtr m_ModelUpdater;
    TComponentPtr m_Reaction;
    TComponentPtr m_Script;
};

// The machine's current state when it is an AI state, else null (also without a machine
// or a current state).
CAIState* GetCurrentAIState(const CStateMachine* pMachine);
