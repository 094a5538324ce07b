// CEnemyDef_Reaver: the reaver, a large ground boss. It bumps and strikes,
// swings its tail, releases scavens and explosive grubs, jumps between the
// walls and grabs the player on a run, in four behaviour stages (the second
// from 85 % of its life, the others chosen by the fight script). While the
// player holds the water tank only the tail may answer, and while the wall
// jump's camera runs its bounds reach far above it.
#pragma once

#include <cstdint>

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Reaver : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Reaver, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 10.0f;
    static constexpr float kLongDistance = 1000.0f;
    // The life ratio of the second stage and its idle action.
    static constexpr float kFurryLifeRatio = 0.85f;
    static constexpr const char* kFurryIdleAction = "generatefurry";
    // The player's action that leaves the reaver only its tail, and that attack.
    static constexpr const char* kWaterTankAction = "grabwatertank";
    static constexpr const char* kTailAttack = "ATTACKTAIL";
    // The logic camera of the wall jump, and how far above the reaver the bounds then reach.
    static constexpr const char* kWallJumpCamera = "CAM_WallJumpReaver";
    static constexpr float kWallJumpBoundsHeight = 15000.0f;
    // The logic marks that bound the arena.
    static constexpr const char* kLimitLeft = "LM_ReaverLimitLeft";
    static constexpr const char* kLimitRight = "LM_ReaverLimitRight";

    // The registered defaults, then: no direction-change delay, the walk start and end
    // actions, CAIReaverChaseState, a boss listed among the flyers, no crazy conditions and no
    // experience on death.
    void ApplyDefaults() override;
    // Four presets that always react and block and never dodge.
    void BuildPresets() override;
    // Seven attacks with four presets each.
    void BuildAttackTable() override;
    // The base's candidates; while the target holds the water tank only "ATTACKTAIL" (true only
    // when the table has it).
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // The base's box; during the wall jump it reaches 15000 above the entity.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
};
