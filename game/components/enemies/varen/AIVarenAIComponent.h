// CAIVarenAIComponent: the "AI" of the hunter clone. It opens a sword combo
// (StartCombo) and chains it on: the clone's animation events call its script
// method "TryToAttack", which plays the next strike of the combo by the
// current action, upward while the target is more than 40 units above.
//
// No members of its own. Main thread only.
#pragma once

#include "game/components/ai/component/AIComponent.h"

class CAIVarenAIComponent : public CAIComponent {
    DECLARE_TYPE(CAIVarenAIComponent, CAIComponent)

public:
    // A target higher than the clone by more than this counts as above it.
    static constexpr float kAboveHeight = 40.0f;
    // The openings against a target above: jump below 0.7, "attack_d" below 0.85, else "attack_w".
    static constexpr float kJumpShare = 0.7f;
    static constexpr float kDownShare = 0.85f;
    // Against a target not above: "attack_d" below 0.5, else "attack_w".
    static constexpr float kLevelDownShare = 0.5f;
    // An air combo against a target not above goes to the ground strike below this draw.
    static constexpr float kGroundStrikeShare = 0.8f;

    CAIVarenAIComponent();
    ~CAIVarenAIComponent() override;

    // The base's methods first; then "TryToAttack" with no arguments.
    bool CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs,
                          CScriptMethodResults& results) override;

    // Launches the opening of a combo, unless the clone is airborne or pushed.
    void StartCombo();
    // Plays the next strike of the running combo, if any.
    void TryToAttack();
    // The target (target component's, else the player) is more than 40 units above the clone.
    bool IsTargetAbove() const;
};
