// State machines: the hand-over of the initial state, the order of exit and
// enter, requests made during a state's update, dead states and ownership.
#include "game/core/state/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/state/InitialState.h"

using base::global::CRntString;

namespace state_test {

// One log shared by all states, in call order. Tests compare the whole list, so an extra, missing
// or misplaced call fails as well.
std::vector<std::string> s_events;
// Counts destroyed states of the recording classes. A COtherState counts once, through the
// destructor of its base.
int s_iDestroyed = 0;

// A null pointer becomes "none", which is how a missing previous or next state shows in the log.
std::string NameOf(const CBaseState* pState) { return pState != nullptr ? pState->GetName().CStr() : "none"; }

// Records every call as "<name>:<event>"; requests its successor from Update or
// CheckTransitions when told to.
class CRecordingState : public CBaseState {
    DECLARE_TYPE(CRecordingState, CBaseState)

public:
    ~CRecordingState() override { ++s_iDestroyed; }
    // Init calls this for the name, so m_sWantedName has to be set before Init; a later change has
    // no effect on the name.
    void SetDefaultName() override { m_sName = m_sWantedName.c_str(); }
    void OnInit() override { s_events.push_back(NameOf(this) + ":init"); }
    // The base version is not called, so this class keeps the time in state itself: zero on entry,
    // then the sum of the elapsed times given to Update.
    void Enter(CBaseState* pPrevious) override {
        m_fTimeInState = 0.0f;
        s_events.push_back(NameOf(this) + ":enter(" + NameOf(pPrevious) + ")");
    }
    void Update(float fElapsed) override {
        m_fTimeInState += fElapsed;
        s_events.push_back(NameOf(this) + ":update");
        // This is only a request. The machine makes the change after CheckTransitions, and since
        // the pointer stays set, each further update of this state would request it again.
        if (m_pRequestInUpdate != nullptr) SetNextState(MakePtr(m_pRequestInUpdate));
    }
    void Exit(CBaseState* pNext) override { s_events.push_back(NameOf(this) + ":exit(" + NameOf(pNext) + ")"); }
    void CheckTransitions() override {
        s_events.push_back(NameOf(this) + ":check");
        if (m_pRequestInCheck != nullptr) SetNextState(MakePtr(m_pRequestInCheck));
    }

    // Set by the tests. The two successors are plain pointers that are not owned; null means that
    // no request is made at that point.
    std::string m_sWantedName = "REC";
    CBaseState* m_pRequestInUpdate = nullptr;
    CBaseState* m_pRequestInCheck = nullptr;
};
DEFINE_TYPE(CRecordingState) {}

// A second class, so that two states of different types share a machine.
class COtherState : public CRecordingState {
    DECLARE_TYPE(COtherState, CRecordingState)
};
DEFINE_TYPE(COtherState) {}

// An initial state that also records its enter and exit.
class CRecordingInitialState : public CInitialState {
    DECLARE_TYPE(CRecordingInitialState, CInitialState)

public:
    ~CRecordingInitialState() override { ++s_iDestroyed; }
    // Only enter and exit are replaced. The hand-over logic stays that of CInitialState, and its
    // updates leave no line in the log.
    void Enter(CBaseState* pPrevious) override { s_events.push_back("INITIAL:enter(" + NameOf(pPrevious) + ")"); }
    void Exit(CBaseState* pNext) override { s_events.push_back("INITIAL:exit(" + NameOf(pNext) + ")"); }
};
DEFINE_TYPE(CRecordingInitialState) {}

// Makes a state, names it and adds it to the machine. The name comes before Init because Init
// reads it. The machine owns the state from then on, so the returned pointer must not be destroyed
// while the state is in its table.
template <class T>
T* MakeState(CStateMachine& machine, const char* pName) {
    T* pState = static_cast<T*>(T::Create(base::mem::E_ALLOC_AI));
    pState->m_sWantedName = pName;
    pState->Init(nullptr);
    EXPECT_TRUE(machine.AddState(pState));
    return pState;
}

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_events.clear();
        s_iDestroyed = 0;
        // Made on the heap so that a test can delete the machine itself and look at what happens
        // to its states.
        m_pMachine = base::mem::New<CStateMachine>(base::mem::E_ALLOC_AI);
        m_pInitial = static_cast<CRecordingInitialState*>(CRecordingInitialState::Create(base::mem::E_ALLOC_AI));
        m_pInitial->Init(nullptr);
        ASSERT_TRUE(m_pMachine->AddState(m_pInitial));
        m_pA = MakeState<CRecordingState>(*m_pMachine, "A");
        // Of another type than A, because the machine's table is keyed by type name.
        m_pB = MakeState<COtherState>(*m_pMachine, "B");
        m_pInitial->SetHandoverState(m_pA);
        m_pMachine->SetInitialState(m_pInitial);
        // The same object serves as initial and default state, so these tests cannot tell which of
        // the two the machine falls back to.
        m_pMachine->SetDefaultState(m_pInitial);
        // Drops the lines "A:init" and "B:init" written by MakeState, so each test starts with an
        // empty log.
        s_events.clear();
    }
    void TearDown() override {
        base::mem::Delete(m_pMachine);
        // Cleared because one test calls TearDown by hand: the framework's own call later must not
        // delete the same machine twice.
        m_pMachine = nullptr;
    }

    // Runs the hand-over so that A is current, then forgets the events.
    void StartInA() {
        // The first update enters the initial state, the second hands over to A. A itself has not
        // been updated yet, so its time in state is zero.
        m_pMachine->Update(0.1f);
        m_pMachine->Update(0.1f);
        ASSERT_EQ(m_pMachine->GetCurrentState(), m_pA);
        s_events.clear();
    }

    CStateMachine* m_pMachine = nullptr;
    CRecordingInitialState* m_pInitial = nullptr;
    CRecordingState* m_pA = nullptr;
    COtherState* m_pB = nullptr;
};

TEST_F(StateMachineTest, InitialStateHandsOverOnTheSecondUpdate) {
    EXPECT_EQ(m_pMachine->GetCurrentState(), nullptr);

    // With no current state, an update only enters the initial state; the hand-over has to wait
    // for the next one.
    m_pMachine->Update(0.1f);
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pInitial);
    EXPECT_EQ(m_pMachine->GetPreviousState(), nullptr);
    EXPECT_EQ(s_events, (std::vector<std::string>{"INITIAL:enter(none)"}));

    m_pMachine->Update(0.1f);
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pA);
    EXPECT_EQ(m_pMachine->GetPreviousState(), m_pInitial);
    EXPECT_EQ(s_events, (std::vector<std::string>{"INITIAL:enter(none)", "INITIAL:exit(A)", "A:enter(INITIAL)"}));
    // The request was consumed.
    EXPECT_EQ(m_pInitial->GetNextState(), nullptr);

    // A's first update comes with the third machine update.
    m_pMachine->Update(0.25f);
    EXPECT_EQ(s_events.back(), "A:check");
    EXPECT_EQ(s_events[s_events.size() - 2], "A:update");
    // Exactly 0.25: the two earlier updates of 0.1 did not reach A.
    EXPECT_FLOAT_EQ(m_pA->GetTimeInState(), 0.25f);
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateOrToNoneChangesNothing) {
    StartInA();
    // False means that nothing changed: no exit, no enter, and the previous state stays as it was.
    EXPECT_FALSE(m_pMachine->ChangeState(m_pA));
    EXPECT_FALSE(m_pMachine->ChangeState(nullptr));
    EXPECT_TRUE(s_events.empty());
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pA);
    EXPECT_EQ(m_pMachine->GetPreviousState(), m_pInitial);

    EXPECT_TRUE(m_pMachine->ChangeState(m_pB));
    EXPECT_EQ(s_events, (std::vector<std::string>{"A:exit(B)", "B:enter(A)"}));
    EXPECT_EQ(m_pMachine->GetPreviousState(), m_pA);
}

TEST_F(StateMachineTest, RequestsTakeEffectAtTheEndOfTheSameUpdate) {
    struct SCase {
        const char* m_pWhere;
        bool m_bInUpdate;
    };
    // The framework has already run SetUp. That machine is deleted first, since SetUp in the loop
    // overwrites the pointer and the machine would be lost.
    TearDown();
    for (const SCase& c : {SCase{"update", true}, SCase{"check", false}}) {
        SCOPED_TRACE(c.m_pWhere);
        SetUp();
        StartInA();
        (c.m_bInUpdate ? m_pA->m_pRequestInUpdate : m_pA->m_pRequestInCheck) = m_pB;

        m_pMachine->Update(0.1f);
        // Both cases give the same order. A request made in Update does not skip the check, and
        // the change follows once both calls are done.
        EXPECT_EQ(s_events, (std::vector<std::string>{"A:update", "A:check", "A:exit(B)", "B:enter(A)"}));
        EXPECT_EQ(m_pMachine->GetCurrentState(), m_pB);
        // The request is consumed by the change; otherwise A would still carry it when entered
        // again.
        EXPECT_EQ(m_pA->GetNextState(), nullptr);

        s_events.clear();
        m_pMachine->Update(0.1f);
        EXPECT_EQ(s_events, (std::vector<std::string>{"B:update", "B:check"}));
        TearDown();
    }
}

TEST_F(StateMachineTest, RequestForTheCurrentStateOrADeadOneChangesNothing) {
    StartInA();
    // A asks for itself, which must not lead to an exit and a new enter.
    m_pA->m_pRequestInCheck = m_pA;
    m_pMachine->Update(0.1f);
    EXPECT_EQ(s_events, (std::vector<std::string>{"A:update", "A:check"}));
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pA);

    // A pointer kept to a state that then died reads as none.
    CRecordingState* pGone = static_cast<CRecordingState*>(CRecordingState::Create(base::mem::E_ALLOC_AI));
    CBaseState::TStatePtr wpGone = CBaseState::MakePtr(pGone);
    base::mem::Destroy(pGone, true);
    m_pA->m_pRequestInCheck = nullptr;
    // A valid request for B is set first, so the next line shows that a dead target replaces it
    // with none and does not leave B waiting.
    m_pA->SetNextState(CBaseState::MakePtr(m_pB));
    EXPECT_EQ(m_pA->SetNextState(wpGone), nullptr);
    EXPECT_EQ(m_pA->GetNextState(), nullptr);
    s_events.clear();
    m_pMachine->Update(0.1f);
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pA);
}

// The weak pointer type can also refer to a plain CTypedObject, so SetNextState has to check the
// object's type at run time and answer null for a wrong one.
TEST_F(StateMachineTest, SetNextStateRefusesAnObjectThatIsNotAState) {
    CTypedObject* pObject = CTypedObject::Create(base::mem::E_ALLOC_APP);
    CBaseState::TStatePtr wpObject(pObject->GetWeakRefTarget());
    EXPECT_EQ(m_pA->SetNextState(wpObject), nullptr);
    EXPECT_EQ(m_pA->GetNextState(), nullptr);
    // No machine owns this object, so the test destroys it.
    base::mem::Destroy(pObject, true);
}

TEST_F(StateMachineTest, ACurrentStateThatDiesLeadsBackToTheInitialState) {
    StartInA();
    // The state leaves the machine's table and dies while current.
    auto* pElement = m_pMachine->GetStates().GetHead();
    while (pElement->GetValue() != m_pA) pElement = pElement->GetNext();
    // The table is only offered as const, hence the cast. A has to leave it before it is
    // destroyed, or the machine would delete A again in TearDown.
    const_cast<CStateMachine::TStateTable&>(m_pMachine->GetStates()).RemoveElement(pElement);
    base::mem::Destroy(m_pA, true);
    // Nobody told the machine, yet its current state reads as none as soon as the object is gone.
    EXPECT_EQ(m_pMachine->GetCurrentState(), nullptr);

    s_events.clear();
    m_pMachine->Update(0.1f);
    // No exit for the dead state; the previous state reads none.
    EXPECT_EQ(s_events, (std::vector<std::string>{"INITIAL:enter(none)"}));
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pInitial);

    // Its handover died too: the initial state stays.
    s_events.clear();
    // The initial state would now hand over to A as in StartInA, but its target no longer exists,
    // so no request arises.
    m_pMachine->Update(0.1f);
    EXPECT_TRUE(s_events.empty());
    EXPECT_EQ(m_pMachine->GetCurrentState(), m_pInitial);
}

TEST_F(StateMachineTest, MachineWithoutStatesDoesNothing) {
    CStateMachine machine;
    machine.Update(0.1f);
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
#if PROJECT_ASSERTS_ENABLED
    // In this style the death test starts the program anew for its child process, which is more
    // reliable when threads are running. The failing call ends only the child, and the test goes
    // on after it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(machine.AddState(nullptr), "assertion");
#endif
    machine.DebugDraw();
    machine.DebugDrawInfo(nullptr);
}

TEST_F(StateMachineTest, DestroyingTheMachineDeletesEveryState) {
    // A second state of an already present type joins the table under the same key.
    CRecordingState* pSecondA = MakeState<CRecordingState>(*m_pMachine, "A2");
    EXPECT_EQ(pSecondA->GetMachine(), m_pMachine);
    // The initial state, A, B and A2: sharing the type name with A does not replace A's entry.
    EXPECT_EQ(m_pMachine->GetStates().GetCount(), 4);
    EXPECT_STREQ(m_pMachine->GetStates().GetHead()->GetKey().CStr(), "CRecordingInitialState");
    StartInA();
    // Taken while A is alive; it has to read as null once the machine has deleted its states.
    CBaseState::TStatePtr wpA = CBaseState::MakePtr(m_pA);

    base::mem::Delete(m_pMachine);
    m_pMachine = nullptr;
    EXPECT_EQ(s_iDestroyed, 4);
    EXPECT_EQ(CBaseState::FromPtr(wpA), nullptr);
}

TEST(BaseState, InitNamesTheStateBeforeOnInitAndKeepsTheOwner) {
    s_events.clear();
    CRecordingState* pState = static_cast<CRecordingState*>(CRecordingState::Create(base::mem::E_ALLOC_AI));
    pState->m_sWantedName = "WALK";
    // A made-up address that is only compared. The test holds as long as Init stores the owner
    // without reading through it.
    CEntity* pOwner = reinterpret_cast<CEntity*>(0x40);
    pState->Init(pOwner);
    EXPECT_EQ(s_events, (std::vector<std::string>{"WALK:init"}));
    EXPECT_EQ(pState->GetOwner(), pOwner);
    // Only AddState links a state to a machine, and it was not called here, so the test has to
    // destroy the state itself.
    EXPECT_EQ(pState->GetMachine(), nullptr);
    base::mem::Destroy(pState, true);

    CTypedObject* pBase = CBaseState::Create(base::mem::E_ALLOC_AI);
    CTypedObject* pInitial = CInitialState::Create(base::mem::E_ALLOC_AI);
    ASSERT_NE(pBase, nullptr);
    ASSERT_NE(pInitial, nullptr);
    auto* pBaseState = static_cast<CBaseState*>(pBase);
    auto* pInitialState = static_cast<CInitialState*>(pInitial);
    // A state has no name until Init runs.
    EXPECT_TRUE(pBaseState->GetName().IsEmpty());
    pBaseState->Init(nullptr);
    pInitialState->Init(nullptr);
    EXPECT_STREQ(pBaseState->GetName().CStr(), "BASE");
    EXPECT_STREQ(pInitialState->GetName().CStr(), "INITIAL");
    EXPECT_STREQ(CBaseState::GetStaticType()->GetParent()->GetName(), "CTypedObject");
    EXPECT_STREQ(CInitialState::GetStaticType()->GetParent()->GetName(), "CBaseState");
    // The base class handles no named event and answers false.
    EXPECT_FALSE(pBaseState->OnNamedEvent(CRntString("Hit"), nullptr, 1, 2));
    // Without a handover state the initial state requests nothing.
    pInitialState->CheckTransitions();
    EXPECT_EQ(pInitialState->GetNextState(), nullptr);
    base::mem::Destroy(pBase, true);
    base::mem::Destroy(pInitial, true);
}

}  // namespace state_test
