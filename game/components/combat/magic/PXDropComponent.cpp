// CPXDropComponent: the experience orb's touch test.
#include "game/components/combat/magic/PXDropComponent.h"

#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/core/entity/Entity.h"

// Both pick-up hooks of the base are narrowed here and in the header; no state is added.
DEFINE_TYPE(CPXDropComponent) {}

CPXDropComponent::CPXDropComponent() = default;

CPXDropComponent::~CPXDropComponent() = default;

bool CPXDropComponent::CanBeTakenBy(const CEntity& player) const {
    // A null lookup refuses the touch.
    return CPlayerAttackComponent::Of(&player) != nullptr;
}
