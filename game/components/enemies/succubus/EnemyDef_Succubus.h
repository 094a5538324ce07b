// CEnemyDef_Succubus: the succubus, a boss fought in five phases that hand
// over to the fight's cinematics as her life runs down ("FirstKissCinematic",
// "GoToThrone" twice, "LaunchMultiplyCinematic"). Her snake, charge,
// explosion, floor electrification and disappearance change with the phase;
// in the last one only the explosion and the disappearance remain. While she
// has multiplied ("SUCCUBUS"/"InMultiply" in the last phase) her box reaches
// 1000 units to either side; otherwise it is the base box shrunk by 0.9 about
// its centre.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Succubus : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Succubus, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 200.0f;
    static constexpr float kLongDistance = 800.0f;
    // The phase in which she multiplies, and how far her box then reaches each way in x.
    static constexpr int32_t kMultiplyPhase = 4;
    static constexpr float kMultiplyReach = 1000.0f;
    // The shrink of the box outside the multiplied phase, about its centre.
    static constexpr float kShrink = 0.9f;

    CEnemyDef_Succubus() = default;
    ~CEnemyDef_Succubus() override = default;

    // The registered defaults, then a boss that gives no experience, never turns crazy and is
    // listed, uncounted, among her side's flyers.
    void ApplyDefaults() override;
    // See the banner.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    // The five phases.
    void BuildPresets() override;
    // "ATTACKSNAKE", "ATTACKCHARGE", "ATTACKEXPLOSIVE", "ELECTRIFY" and "DISAPPEAR", five
    // presets each.
    void BuildAttackTable() override;
};
