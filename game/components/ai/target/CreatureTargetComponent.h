// CCreatureTargetComponent: the creature alternates between the player and the
// friendly knight, turns on whoever hits it once it has stayed a second on its
// target, and, once told "TargetOnlyPlayer" (whatever the value), fights only
// the player for good. A reused creature takes the least used depth lane.
#pragma once

#include "game/components/ai/target/AlternatingTargetComponent.h"

class CCreatureTargetComponent : public CAlternatingTargetComponent {
    DECLARE_TYPE(CCreatureTargetComponent, CAlternatingTargetComponent)

public:
    // Seconds on the target after which a hit turns the creature on its attacker.
    static constexpr float kMinTimeBeforeRetaliation = 1.0f;

    CCreatureTargetComponent();

    // The depth lane from 100 down to -300 by 100 (with a movement).
    void Reset() override;
    // Locks onto the player when one exists; the value is not read.
    void SetTargetOnlyPlayer(bool bOnlyPlayer) override;
    // Turns on the attacker (unless locked, already on it, or too soon).
    void OnDamaged(const CLifeComponent::SDamageInfo& info) override;

protected:
    // The lock: the player, no timers.
    bool PreUpdate() override;
};
