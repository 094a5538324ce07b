// CEnemyDef_Morvane: the vampire lord, the final boss. Five behaviour stages
// follow his life (CHARGE and JUMP_CHARGE from 0.8, RAISE and GRABILVARO from
// 0.4); a player who keeps magic-dodging is answered with the jumping descent
// alone. Attack distances are five times the base's. His past self shares the
// defaults and the distances.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_Morvane : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_Morvane, CEnemyDef_Boss)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    static constexpr float kAttackDistanceFactor = 5.0f;
    static constexpr int32_t kPresetCount = 5;
    // Magic-dodge samples averaged, and the mean above which only the descent is kept.
    static constexpr int32_t kMagicDodgeSamples = 3;
    static constexpr float kMagicDodgeLimit = 0.8f;
    // The charge's point beyond the player, the raise's above him, the clone's margin.
    static constexpr float kChargeReach = 1000.0f;
    static constexpr float kRaiseHeight = 400.0f;
    static constexpr float kCloneMargin = 100.0f;
    static constexpr const char* kJumpDescent = "JUMP_DESCENT";

    // The boss defaults; no crazy state, no experience and no pause before turning.
    void ApplyDefaults() override;
    // The base collection; a player who magic-dodges (mean above 0.8) gets JUMP_DESCENT alone.
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // The base distance times 5.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base box with the charge's end or the raise's top, and the hunter clone at his side.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    void BuildPresets() override;
    // WHIP, JUMP_WHIP, JUMP_DESCENT, BLOOD, JUMP_BLOOD, CHARGE, JUMP_CHARGE, RAISE, GRABILVARO.
    void BuildAttackTable() override;

    // The shared defaults and distance, for the past self's definition.
    // The four values ApplyDefaults sets over the registered defaults.
    static void ApplyMorvaneDefaults(CEnemyDefinition& definition);
    static float ScaleAttackDistance(float fBaseDistance) { return fBaseDistance * kAttackDistanceFactor; }
};
