// The state base: naming, initialisation, the successor request and the
// empty default operations.
#include "game/core/state/BaseState.h"

using base::global::CRntString;

// Supplies the defaults a state inherits and the weak-pointer handling behind its successor
// request. SetNextState stores the request and TakeNextState hands it over and clears it, so one
// request leads to one change at most. Both resolve pointers through FromPtr, where a dead state
// reads as null.
DEFINE_TYPE(CBaseState) {}

CBaseState::CBaseState() : m_sName("") {}

CBaseState::~CBaseState() = default;

void CBaseState::SetDefaultName() { m_sName = "BASE"; }

void CBaseState::Init(CEntity* pOwner) {
    // The name is set here because a virtual call in the constructor would not reach an override.
    // The owner is stored before OnInit so that overrides can already use it.
    SetDefaultName();
    m_pOwner = pOwner;
    OnInit();
}

void CBaseState::OnInit() {}

void CBaseState::Enter(CBaseState* pPrevious) { (void)pPrevious; }

void CBaseState::Update(float fElapsed) { (void)fElapsed; }

void CBaseState::Exit(CBaseState* pNext) { (void)pNext; }

void CBaseState::CheckTransitions() {}

bool CBaseState::OnNamedEvent(const CRntString& sEvent, void* pArgument, int32_t iFirst, int32_t iSecond) {
    (void)sEvent;
    (void)pArgument;
    (void)iFirst;
    (void)iSecond;
    return false;
}

void CBaseState::DebugDraw() {}

void CBaseState::DebugDrawInfo(int32_t* pValue) { (void)pValue; }

CBaseState* CBaseState::SetNextState(const TStatePtr& wpState) {
    CBaseState* pState = FromPtr(wpState);
    // Always through the successor's own record, whatever target the caller's pointer used.
    m_NextState.Assign(pState != nullptr ? pState->GetWeakRefTarget() : nullptr);
    return FromPtr(m_NextState);
}

CBaseState* CBaseState::TakeNextState() {
    // Resolved before the reset, which would lose it; the request of a dead successor is cleared
    // too.
    CBaseState* pNext = FromPtr(m_NextState);
    m_NextState.Reset();
    return pNext;
}

CBaseState::TStatePtr CBaseState::MakePtr(CBaseState* pState) {
    return TStatePtr(pState != nullptr ? pState->GetWeakRefTarget() : nullptr);
}

CBaseState* CBaseState::FromPtr(const TStatePtr& wpState) {
    CTypedObject* pObject = wpState.Get();
    // The weak pointer can refer to any CTypedObject, so the type test has to precede the
    // downcast.
    return CTypedObject::IsA(pObject, GetStaticType()) ? static_cast<CBaseState*>(pObject) : nullptr;
}
