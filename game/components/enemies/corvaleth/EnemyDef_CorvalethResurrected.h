// CEnemyDef_CorvalethResurrected: Corvaleth risen again, a winged boss charged
// with electricity, fought in three stages (from 60 % and 30 % life, or the
// saved stage): it strikes, sweeps the arena with its plasma ray and jumps with
// its tail, and in the last stage strikes and fires its sonic blast. Listed
// among the flyers and given three times the usual distances; in the first two
// stages its box reaches 1000 above it.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_CorvalethResurrected : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_CorvalethResurrected, CEnemyDef_Boss)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    // How far above the boss its box reaches in the first two stages.
    static constexpr float kBoundsRaise = 1000.0f;

    // The registered defaults, then energy dropped by event in front, no experience, the
    // flying lists, a boss that never turns crazy.
    void ApplyDefaults() override;
    // The base distance times 3.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base range, both ends times 3.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // The base box; in stages 0 and 1 also the point 1000 above the boss.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    // The three stages.
    void BuildPresets() override;
    // "ATTACK", "PLASMA_RAY_90_DEGREES", "TAIL_JUMP" and "SONIC_BLAST", one preset per stage.
    void BuildAttackTable() override;
};
