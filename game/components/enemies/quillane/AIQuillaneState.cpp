// CAIQuillaneState: the substate machine of the Quillane fight.
#include "game/components/enemies/quillane/AIQuillaneState.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/enemies/quillane/AIQuillaneState_Charge.h"
#include "game/components/enemies/quillane/AIQuillaneState_Grab.h"
#include "game/components/enemies/quillane/AIQuillaneState_Initial.h"
#include "game/components/enemies/quillane/AIQuillaneState_Stab.h"
#include "game/components/enemies/quillane/AIQuillaneState_Underground.h"
#include "game/core/state/StateMachine.h"

// Builds and drives the nested machine that runs the Quillane fight. OnInit creates the five
// substates and links them: INITIAL leads to STAB, UNDERGROUND is given all three attacks, and
// each attack is given UNDERGROUND to return to. BindComponents needs the list that OnInit built,
// and Update, Exit and the debug calls then pass through to the machine. If any allocation fails
// there is no machine at all, so these calls do just the base part, or nothing.
DEFINE_TYPE(CAIQuillaneState) {}

namespace {

// A new substate of the class attached to the owner and added to the machine; null when
// memory ran out.
template <class T>
T* MakeSubstate(CStateMachine& machine, CEntity* pOwner, CAIQuillaneState* pParent) {
    auto* pState = static_cast<T*>(T::Create(base::mem::E_ALLOC_AI));
    if (pState == nullptr) return nullptr;  // no memory
    // Parent and owner are set before the state joins the machine, so the machine holds no state
    // without them.
    pState->SetParent(pParent);
    pState->Init(pOwner);
    if (!machine.AddState(pState)) {
        // The machine did not take the state, so it is still this function's to delete.
        base::mem::Delete(pState);  // no memory
        return nullptr;
    }
    return pState;
}

}  // namespace

CAIQuillaneState::CAIQuillaneState() = default;

CAIQuillaneState::~CAIQuillaneState() = default;

void CAIQuillaneState::SetDefaultName() { m_sName = "QUILLANE"; }

void CAIQuillaneState::OnInit() {
    CAIState::OnInit();
    const bool bBuilt = BuildSubstates();
    PROJECT_GUARD(bBuilt, "ai");  // no memory: the fight never starts
}

bool CAIQuillaneState::BuildSubstates() {
    auto* pMachine = base::mem::New<CStateMachine>(base::mem::E_ALLOC_AI);
    if (pMachine == nullptr) return false;  // no machine, no states
    SetSubstateMachine(pMachine);
    // All five are tried even if an early one fails; the single test below then covers them
    // together.
    auto* pInitial = MakeSubstate<CAIQuillaneState_Initial>(*pMachine, m_pOwner, this);
    auto* pUnderground = MakeSubstate<CAIQuillaneState_Underground>(*pMachine, m_pOwner, this);
    auto* pStab = MakeSubstate<CAIQuillaneState_Stab>(*pMachine, m_pOwner, this);
    auto* pCharge = MakeSubstate<CAIQuillaneState_Charge>(*pMachine, m_pOwner, this);
    auto* pGrab = MakeSubstate<CAIQuillaneState_Grab>(*pMachine, m_pOwner, this);
    if (pInitial == nullptr || pUnderground == nullptr || pStab == nullptr || pCharge == nullptr || pGrab == nullptr) {
        // A partly built machine is dropped whole, which lets the other methods test just the
        // machine for null and not each state.
        SetSubstateMachine(nullptr);
        return false;
    }
    pMachine->SetInitialState(pInitial);
    // UNDERGROUND is the state that Exit falls back to, so leaving the fight does not select the
    // opening again.
    pMachine->SetDefaultState(pUnderground);
    pInitial->SetStabState(pStab);
    pUnderground->SetAttackStates(pStab, pCharge, pGrab);
    // The casts give the list one element type, which its deduction needs, and let one loop set
    // the way back for all three attacks.
    for (CAIQuillaneState_Attack* pAttack :
         {static_cast<CAIQuillaneState_Attack*>(pStab), static_cast<CAIQuillaneState_Attack*>(pCharge),
          static_cast<CAIQuillaneState_Attack*>(pGrab)})
        pAttack->SetUndergroundState(pUnderground);
    return true;
}

void CAIQuillaneState::BindComponents() {
    CAIState::BindComponents();
    if (m_pSubstateMachine == nullptr) return;  // no substates built (allocation refused)
    for (auto* pElement = m_pSubstateMachine->GetStates().GetHead(); pElement != nullptr;
         pElement = pElement->GetNext()) {
        CBaseState* pState = pElement->GetValue();
        // The list holds CBaseState pointers, so the type test must come before the downcast; a
        // state of another kind is passed over.
        if (CTypedObject::IsA(pState, CAIState::GetStaticType())) static_cast<CAIState*>(pState)->BindComponents();
    }
}

void CAIQuillaneState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    if (m_pSubstateMachine != nullptr) m_pSubstateMachine->Update(fElapsed);
}

void CAIQuillaneState::Exit(CBaseState* pNext) {
    CAIState::Exit(pNext);
    if (m_pSubstateMachine == nullptr) return;  // no substates built (allocation refused)
    if (CBaseState* pDefault = m_pSubstateMachine->GetDefaultState()) m_pSubstateMachine->ChangeState(pDefault);
}

void CAIQuillaneState::DebugDraw() {
    if (m_pSubstateMachine != nullptr) m_pSubstateMachine->DebugDraw();
}

void CAIQuillaneState::DebugDrawInfo(int32_t* pValue) {
    if (m_pSubstateMachine != nullptr) m_pSubstateMachine->DebugDrawInfo(pValue);
}
