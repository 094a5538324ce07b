// CAIPlayerDeadState: waiting while the target is dead.
#include "game/components/ai/states/AIPlayerDeadState.h"

#include <cstring>

#include "game/components/life/LifeComponent.h"

DEFINE_TYPE(CAIPlayerDeadState) {}

CAIPlayerDeadState::CAIPlayerDeadState() = default;

CAIPlayerDeadState::~CAIPlayerDeadState() = default;

void CAIPlayerDeadState::SetDefaultName() { m_sName = "PLAYERDEAD"; }

void CAIPlayerDeadState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CEntity* pTarget = GetTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    // A target without a life cannot be dead.
    const CLifeComponent* pLife = CLifeComponent::Of(pTarget);
    if (pLife == nullptr || pLife->GetLifeState() != CLifeComponent::E_LIFE_DEAD) SetNextState(m_ReturnState);
}

bool CAIPlayerDeadState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
