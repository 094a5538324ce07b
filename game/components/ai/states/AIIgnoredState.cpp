// CAIIgnoredState: standing aside while the AI is ignored.
#include "game/components/ai/states/AIIgnoredState.h"

#include <cstring>

#include "game/components/ai/component/AIComponent.h"

// Holds the entity in place, facing its target, for as long as the AI component reports that it is
// ignored, then hands over to m_ReturnState.
DEFINE_TYPE(CAIIgnoredState) {}

CAIIgnoredState::CAIIgnoredState() = default;

CAIIgnoredState::~CAIIgnoredState() = default;

void CAIIgnoredState::SetDefaultName() { m_sName = "IGNORED"; }

void CAIIgnoredState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    StandFacingTarget();
}

void CAIIgnoredState::CheckTransitions() {
    CAIState::CheckTransitions();
    const CAIComponent* pAI = GetAI();
    // Polled on each check, so no event is needed to end the state; without an AI component this
    // test does not leave it.
    if (pAI != nullptr && !pAI->IsIgnored()) SetNextState(m_ReturnState);
}

bool CAIIgnoredState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
