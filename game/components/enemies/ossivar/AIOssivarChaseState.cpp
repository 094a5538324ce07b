// CAIOssivarChaseState: the hand-over to the call and the dance.
#include "game/components/enemies/ossivar/AIOssivarChaseState.h"

#include <cstring>

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"

DEFINE_TYPE(CAIOssivarChaseState) {}

namespace {

// The name of the attack the AI attack component runs; null while none runs.
const base::global::CRntString* RunningAttack(CComponent* pComponent) {
    const CAIAttackComponent* pAttack = CAIAttackComponent::From(pComponent);
    if (pAttack == nullptr || !pAttack->IsAttackRunning()) return nullptr;
    const CAttackDefinition* pCurrent = pAttack->GetCurrentAttackDefinition();
    return pCurrent != nullptr ? &pCurrent->m_sName : nullptr;
}

}  // namespace

void CAIOssivarChaseState::CheckTransitions() {
    CAIChaseState::CheckTransitions();
    const base::global::CRntString* pName = RunningAttack(GetAttack());
    if (pName == nullptr) return;  // no action name
    // Names compare without regard to case.
    if (*pName == "CALL" || *pName == "CALL_INTRO" || *pName == "CALL_CUTSCENE") SetNextState(m_CallState);
    if (*pName == "DANCING_LIGHT" || *pName == "DANCING_LIGHT_INTRO") SetNextState(m_DancingLightState);
}

bool CAIOssivarChaseState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_CallState") == 0) {
        m_CallState = MakePtr(pState);
        return true;
    }
    if (std::strcmp(pLink, "m_DancingLightState") == 0) {
        m_DancingLightState = MakePtr(pState);
        return true;
    }
    return CAIChaseState::SetStateLink(pLink, pState);
}
