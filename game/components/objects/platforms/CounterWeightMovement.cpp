// The counterweight: held at its rest position, carrying what stands on it.
#include "game/components/objects/platforms/CounterWeightMovement.h"

#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"

// Puts the entity back at its rest position each step and moves only its passengers by the frame
// displacement. Update calls CComponent's directly, so the base platform's path, sound and culling
// steps do not run.
DEFINE_TYPE(CCounterWeightMovement) {}

CCounterWeightMovement::~CCounterWeightMovement() = default;

void CCounterWeightMovement::PreBeginPlay() {
    CMovingPlatform::PreBeginPlay();
    m_vRestPosition = m_pOwner->GetPosition();
}

void CCounterWeightMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vPreviousPosition = m_pOwner->GetPosition();
    m_vPreviousDirection = m_pOwner->GetDirection();
    m_pOwner->StorePosition(m_vRestPosition);
    CarryAttached(GetFrameDisplacement());
}
