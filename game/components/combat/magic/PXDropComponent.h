// CPXDropComponent: the pick-up of an experience-orb entity, the twin of the
// energy orb's: the touch counts only for a player with a live player attack
// component, and the orb goes with the effect "onxp". It grants nothing.
// Main thread only.
#pragma once

#include "game/components/combat/magic/EnergyComponent.h"

class CPXDropComponent : public CEnergyComponent {
    DECLARE_TYPE(CPXDropComponent, CEnergyComponent)

public:
    static constexpr const char* kPXPickUpEffect = "system/fx/generic/onxp.bcptl";

    CPXDropComponent();
    ~CPXDropComponent() override;

protected:
    // The player has a player attack component.
    bool CanBeTakenBy(const CEntity& player) const override;
    const char* GetPickUpEffect() const override { return kPXPickUpEffect; }
};
