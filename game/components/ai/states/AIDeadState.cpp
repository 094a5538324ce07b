// CAIDeadState: the delete time and the destruction of the dead entity.
#include "game/components/ai/states/AIDeadState.h"

#include <cstring>

#include "base/global/GameTime.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

// Waits in the dead state until a delete time set by an animation event has passed, then destroys
// the owner. OnCallback writes m_fDeleteTime and Update consumes it, with a negative value meaning
// that no deletion is pending.
DEFINE_TYPE(CAIDeadState) {}

CAIDeadState::CAIDeadState() = default;

CAIDeadState::~CAIDeadState() = default;

void CAIDeadState::SetDefaultName() { m_sName = "DEAD"; }

void CAIDeadState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    // With an event at game time 12 and a delay of 3 the time is 15, and the first update later
    // than 15 destroys the entity.
    if (m_fDeleteTime >= 0.0f && base::global::GetGameTime() > m_fDeleteTime) {
        PROJECT_ASSERT(m_pOwner != nullptr);
        m_pOwner->Destroy();
        // Back to "none pending", so later updates do not ask for the destruction again.
        m_fDeleteTime = -1.0f;
    }
}

void CAIDeadState::OnCallback(int32_t iCallbackId, CProps& params) {
    CAIState::OnCallback(iCallbackId, params);
    // A time already pending is kept, so a repeated event cannot postpone the deletion.
    if (iCallbackId != kEventDelete || m_fDeleteTime > 0.0f) return;
    // Without the property the time lies one second before the event.
    float fDelay = -1.0f;
    params.GetFloat(CRntString("Time To Delete"), fDelay, false);
    m_fDeleteTime = base::global::GetGameTime() + fDelay;
}

void CAIDeadState::CheckTransitions() {
    // The base's transitions are not called, so this method leaves the state for a revival alone.
    const CCharacterLifeComponent* pLife = GetLife();
    if (pLife != nullptr && pLife->GetLifeState() != CLifeComponent::E_LIFE_DEAD) SetNextState(m_ReturnState);
}

bool CAIDeadState::SetStateLink(const char* pLink, CBaseState* pState) {
    if (std::strcmp(pLink, "m_ReturnState") == 0) {
        m_ReturnState = MakePtr(pState);
        return true;
    }
    return CAIState::SetStateLink(pLink, pState);
}
