// CEnemyDefinition: the state maker, the standard AI state set and its transition links.
#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/states/AIBumpedState.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/AICrazyState.h"
#include "game/components/ai/states/AIDeadState.h"
#include "game/components/ai/states/AIGoToState.h"
#include "game/components/ai/states/AIIdleState.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/ai/states/AIOutsideCombatZoneState.h"
#include "game/components/ai/states/AIPlayerDeadState.h"
#include "game/components/ai/states/AIState.h"
#include "game/core/state/InitialState.h"
#include "game/core/state/StateMachine.h"

namespace {

// The states of the standard set, in the order they are made.
enum EStandardState : int32_t {
    // The values index both the state array and the loop in BuildStandardStates, so they must run
    // from 0 without gaps.
    E_INITIAL,
    E_CHASE,
    E_BUMPED,
    E_OUT_COMBAT_ZONE,
    E_IDLE,
    E_DEAD,
    E_IGNORED,
    E_PLAYERDEAD,
    E_CRAZY,
    E_GOTO,
    // Equals 10 here and sizes the state array, so it has to stay last. A new state goes above it
    // and also needs a case in StateClass, otherwise its class is null and the state is not made.
    E_NUM_STATES
};

// The classes of the standard set (the chase state is the definition's chase class).
const CType* StateClass(int32_t iState) {
    switch (iState) {
        case E_INITIAL: return CInitialState::GetStaticType();
        case E_BUMPED: return CAIBumpedState::GetStaticType();
        case E_OUT_COMBAT_ZONE: return CAIOutsideCombatZoneState::GetStaticType();
        case E_IDLE: return CAIIdleState::GetStaticType();
        case E_DEAD: return CAIDeadState::GetStaticType();
        case E_IGNORED: return CAIIgnoredState::GetStaticType();
        case E_PLAYERDEAD: return CAIPlayerDeadState::GetStaticType();
        case E_CRAZY: return CAICrazyState::GetStaticType();
        case E_GOTO: return CAIGoToState::GetStaticType();
        // Also the answer for E_CHASE, whose class depends on the definition and is worked out in
        // BuildStandardStates.
        default: return nullptr;
    }
}

// One row makes one transition: the state m_eFrom gets its link named m_pLink set to the state
// m_eTo. The name is passed as text to SetStateLink and must be one that the source state's class
// knows.
struct SLink {
    EStandardState m_eFrom;
    const char* m_pLink;
    EStandardState m_eTo;
};

// The link table of the standard set (the initial state's handover is set apart).
constexpr SLink kLinks[] = {
    {E_CHASE, "m_OutCombatZoneState", E_OUT_COMBAT_ZONE},
    {E_CHASE, "m_BumpedState", E_BUMPED},
    {E_CHASE, "m_DeadState", E_DEAD},
    {E_CHASE, "m_IgnoredState", E_IGNORED},
    {E_CHASE, "m_PlayerDeadState", E_PLAYERDEAD},
    {E_CHASE, "m_CrazyState", E_CRAZY},
    {E_CHASE, "m_GoToState", E_GOTO},
    {E_BUMPED, "m_DeadState", E_DEAD},
    {E_BUMPED, "m_IgnoredState", E_IGNORED},
    {E_BUMPED, "m_CrazyState", E_CRAZY},
    {E_BUMPED, "m_ReturnState", E_CHASE},
    {E_OUT_COMBAT_ZONE, "m_BumpedState", E_BUMPED},
    {E_OUT_COMBAT_ZONE, "m_DeadState", E_DEAD},
    {E_OUT_COMBAT_ZONE, "m_IgnoredState", E_IGNORED},
    {E_OUT_COMBAT_ZONE, "m_CrazyState", E_CRAZY},
    {E_OUT_COMBAT_ZONE, "m_NoZoneState", E_CHASE},
    {E_OUT_COMBAT_ZONE, "m_AtReturnPointState", E_IDLE},
    {E_OUT_COMBAT_ZONE, "m_RejoinState", E_IDLE},
    {E_IDLE, "m_BumpedState", E_BUMPED},
    {E_IDLE, "m_DeadState", E_DEAD},
    {E_IDLE, "m_IgnoredState", E_IGNORED},
    {E_IDLE, "m_PlayerDeadState", E_PLAYERDEAD},
    {E_IDLE, "m_CrazyState", E_CRAZY},
    {E_IDLE, "m_NoZoneState", E_CHASE},
    {E_IDLE, "m_InZoneState", E_CHASE},
    {E_DEAD, "m_IgnoredState", E_IGNORED},
    {E_DEAD, "m_ReturnState", E_CHASE},
    {E_IGNORED, "m_DeadState", E_DEAD},
    {E_IGNORED, "m_ReturnState", E_INITIAL},
    {E_PLAYERDEAD, "m_DeadState", E_DEAD},
    {E_PLAYERDEAD, "m_ReturnState", E_INITIAL},
    {E_CRAZY, "m_DeadState", E_DEAD},
    {E_CRAZY, "m_IgnoredState", E_IGNORED},
    {E_CRAZY, "m_ReturnState", E_INITIAL},
    {E_GOTO, "m_ReturnState", E_INITIAL},
};

}  // namespace

CBaseState* CEnemyDefinition::MakeState(CStateMachine& machine, CEntity* pOwner, const CType* pType,
                                        const CType* pRequired) {
    if (pType == nullptr || pType->GetFactory() == nullptr) return nullptr;  // unknown type name
    CTypedObject* pObject = pType->GetFactory()(base::mem::E_ALLOC_AI);
    if (pObject == nullptr) return nullptr;  // no memory
    // Tested before the cast below, which is itself unchecked. The template version relies on this
    // as well when it casts the result to T.
    if (!pObject->IsA(pRequired)) {
        base::mem::Delete(pObject);
        return nullptr;
    }
    auto* pState = static_cast<CBaseState*>(pObject);
    // The owner is attached before the state joins the machine, so the machine is not handed a
    // state without its owner.
    pState->Init(pOwner);
    if (!machine.AddState(pState)) {
        // A state that was not added still belongs to this method; once AddState succeeds, it must
        // not be deleted here.
        base::mem::Delete(pState);  // no memory
        return nullptr;
    }
    return pState;
}

// Starts the entity in IDLE after the handover. A subclass whose enemies should go straight to
// CHASE can override this and pass true to BuildStandardStates.
bool CEnemyDefinition::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return BuildStandardStates(pMachine, pOwner, false);
}

// Works in two passes, first all states and then all links. The links run in both directions, such
// as CHASE to BUMPED and BUMPED back to CHASE, so no order of creation would let each state be
// linked as it is made.
bool CEnemyDefinition::BuildStandardStates(CStateMachine* pMachine, CEntity* pOwner, bool bInitialToChase) {
    if (pMachine == nullptr) return false;  // no machine, no states
    // Starts as all null, and a state that could not be made leaves its slot null; the later steps
    // have to cope with such gaps.
    CBaseState* apStates[E_NUM_STATES] = {};
    for (int32_t i = 0; i < E_NUM_STATES; ++i) {
        if (i == E_CHASE) {
            // A chase class that is unknown or not a chase state gives no chase state.
            const CType* pChaseBase = CAIChaseState::GetStaticType();
            const base::global::CRntString sSource =
                base::global::CRntString("chase state of the enemy definition \"") + m_sName + "\"";
            // An empty class name means the plain chase state and needs no lookup. The source text
            // tells FindDataType which definition asked for the class.
            const CType* pClass =
                m_sChaseStateClass.IsEmpty() ? pChaseBase : FindDataType(m_sChaseStateClass, sSource.CStr());
            // The required base is CAIChaseState, stricter than the CBaseState asked of the
            // others, so a registered class of another kind named by mistake is deleted and not
            // used for chasing.
            apStates[i] = MakeState(*pMachine, pOwner, pClass, pChaseBase);
            continue;
        }
        apStates[i] = MakeState(*pMachine, pOwner, StateClass(i), CBaseState::GetStaticType());
    }
    if (CTypedObject::IsA(apStates[E_INITIAL], CInitialState::GetStaticType())) {
        auto* pInitial = static_cast<CInitialState*>(apStates[E_INITIAL]);
        // The target is null when that state was not made.
        pInitial->SetHandoverState(apStates[bInitialToChase ? E_CHASE : E_IDLE]);
        // The same state serves as both initial and default state of the machine.
        pMachine->SetInitialState(pInitial);
        pMachine->SetDefaultState(pInitial);
    }
    for (const SLink& link : kLinks) {
        CBaseState* pFrom = apStates[link.m_eFrom];
        // A source state that was not made, or is not a CAIState, has no links to set, so its rows
        // are skipped.
        if (!CTypedObject::IsA(pFrom, CAIState::GetStaticType())) continue;
        // For example, the row from E_IDLE with m_InZoneState sets that link of apStates[4] to
        // apStates[1], the chase state. The target may be null when it was not made.
        const bool bKnown = static_cast<CAIState*>(pFrom)->SetStateLink(link.m_pLink, apStates[link.m_eTo]);
        PROJECT_ASSERT(bKnown);  // every state of the standard set has the links of its row
    }
    // True means that a machine was given and filled, not that every state exists: a state that
    // failed is simply left out.
    return true;
}
