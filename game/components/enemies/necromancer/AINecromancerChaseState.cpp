// CAINecromancerChaseState: the chase that hands over to the seal ring.
#include "game/components/enemies/necromancer/AINecromancerChaseState.h"

#include <cstring>

#include "game/components/enemies/necromancer/NecromancerAIComponent.h"

// Runs the generic chase and adds one transition, taken when the AI's behavior preset reaches the
// seal ring phase. The target state arrives through a named link and the AI through binding, so
// both must be set up before the transition can lead anywhere.
DEFINE_TYPE(CAINecromancerChaseState) {}

CAINecromancerChaseState::CAINecromancerChaseState() = default;

CAINecromancerChaseState::~CAINecromancerChaseState() = default;

void CAINecromancerChaseState::BindComponents() {
    CAIChaseState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_NecromancerAI, "AI", CNecromancerAIComponent::GetStaticType());
    // Found by class name, with no static type given, unlike the AI above.
    Rebind(m_SealRing, "SEAL_RING", nullptr, CNecromancerAIComponent::kSealRingClass);
}

CNecromancerAIComponent* CAINecromancerChaseState::GetNecromancerAI() const {
    return static_cast<CNecromancerAIComponent*>(m_NecromancerAI.Get());
}

void CAINecromancerChaseState::CheckTransitions() {
    CAIChaseState::CheckTransitions();
    // Later requests replace earlier ones: in the last phase the seal ring wins.
    const CNecromancerAIComponent* pAI = GetNecromancerAI();
    // The base has to run first, or its own request could replace this one. Without an AI the
    // base's choice stands.
    if (pAI != nullptr && pAI->GetBehaviorPresetIndex() == kSealRingPhase) SetNextState(m_SealRingState);
}

bool CAINecromancerChaseState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_SealRingState") == 0) {
        m_SealRingState = MakePtr(pState);
        return true;
    }
    return CAIChaseState::SetStateLink(pLink, pState);
}
