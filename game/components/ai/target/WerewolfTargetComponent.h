// CWerewolfTargetComponent: the werewolf alternates between the player and the
// friendly knight, leaves a target whose AI ignores AI at once and turns back
// to the player when the player hits it. A reused werewolf takes the least used
// depth lane.
#pragma once

#include "game/components/ai/target/AlternatingTargetComponent.h"

class CWerewolfTargetComponent : public CAlternatingTargetComponent {
    DECLARE_TYPE(CWerewolfTargetComponent, CAlternatingTargetComponent)

public:
    CWerewolfTargetComponent();

    // The depth lane from 100 down to -300 by 100 (with a movement).
    void Reset() override;
    // A hit by the player while on another target: back to the player.
    void OnDamaged(const CLifeComponent::SDamageInfo& info) override;

protected:
    bool LeavesIgnoredTarget() const override { return true; }
};
