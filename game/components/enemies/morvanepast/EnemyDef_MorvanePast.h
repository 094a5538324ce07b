// CEnemyDef_MorvanePast: the vampire lord's past self. Four behaviour stages
// follow his life (the first three clear the attack history when they begin);
// his eight attacks need his magic mode or play its animation, and two of them
// (ATTACK_EXPLOSION, MAGIC_CHANGE) come only when his AI component forces
// them. Defaults and distances are Morvane's.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_MorvanePast : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_MorvanePast, CEnemyDef_Boss)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    static constexpr int32_t kPresetCount = 4;
    // How far beyond the recorded x the chaos attack reaches.
    static constexpr float kChaosReach = 1800.0f;
    static constexpr const char* kChaosSection = "CHAOS";
    static constexpr const char* kChaosKey = "posx";

    // Morvane's defaults: a boss without crazy state, experience or pause before turning.
    void ApplyDefaults() override;
    // The base collection; a forced attack replaces the candidates once the history's newest
    // entry is another attack.
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // The base distance times 5.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base box, with the chaos attack's reach and the earthquake's span while they run.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    void BuildPresets() override;
    // ATTACK_VOID, ATTACK_CUTTER, ATTACK_CHAOS, ATTACK_EARTHQUAKE, ATTACK_ASCENT, JUMP_DESCENT,
    // ATTACK_EXPLOSION, MAGIC_CHANGE.
    void BuildAttackTable() override;
};
