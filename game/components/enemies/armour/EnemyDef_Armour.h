// CEnemyDef_Armour: the armour, a boss that rolls, demolishes around itself,
// breaks the ground and charges. It drops its energy in front of itself, never
// turns crazy, and while its AI blackboard asks for it ("DEFAULT"/
// "CameraBoundingPlayerOffset") widens its box toward the player's open side.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_Armour : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_Armour, CEnemyDef_Boss)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    // How far past the player, in offsets, the widened box reaches.
    static constexpr float kOffsetFactor = 1.5f;

    // The registered defaults, then energy dropped in front, no crazy state, flying lists.
    void ApplyDefaults() override;
    // The base box; with a positive offset and every fighter on one side, widened to the point
    // 1.5 offsets past the player away from them.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    // One preset of the constructor's values.
    void BuildPresets() override;
    // "ROLLER", "CIRCULAR_DEMOLITION", "GROUND_BREAKER" and "CHARGE".
    void BuildAttackTable() override;
};
