// CAIStaticState: standing still.
#include "game/components/ai/states/AIStaticState.h"

#include "game/components/movement/motion/MovementComponent.h"

// Renews a standing request on each Update, after the base has advanced the time in state.
DEFINE_TYPE(CAIStaticState) {}

CAIStaticState::CAIStaticState() = default;

CAIStaticState::~CAIStaticState() = default;

void CAIStaticState::SetDefaultName() { m_sName = "STATIC"; }

void CAIStaticState::BindComponents() {
    CAIState::BindComponents();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A second reference to the component the base also binds under this key; Update reads this
    // one.
    Rebind(m_StaticMovement, "MOVEMENT", CMovementComponent::GetStaticType());
}

void CAIStaticState::Update(float fElapsed) {
    CAIState::Update(fElapsed);
    auto* pMovement = static_cast<CMovementComponent*>(m_StaticMovement.Get());
    // The AI component is required too, although only the movement is used.
    if (GetAI() == nullptr || pMovement == nullptr) return;  // the class may not give the entity this component
    const float fStand = 0.0f;
    pMovement->SetLocomotion(nullptr, nullptr, &fStand);
}
