// CEnemyDef_CorvalethBellfryChain: Corvaleth chained in the bell tower. A boss
// listed among the flyers, given three times the usual distances. Above 80 %
// life it strikes (towards the sides its view-point markers face) and jumps
// with its tail; from 80 % on it only fires its plasma ray. The switch calls
// no script.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_CorvalethBellfryChain : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_CorvalethBellfryChain, CEnemyDef_Boss)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    // The life ratio at which the second behaviour preset takes over.
    static constexpr float kSecondStageLife = 0.8f;

    // The registered defaults, then energy dropped by event and a place in the flying lists.
    void ApplyDefaults() override;
    // The base distance times 3.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base range, both ends times 3.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // Two presets of react 0.4, block 1.0, dodge 0; the second from 80 % life.
    void BuildPresets() override;
    // "ATTACK", "PLASMA_RAY_90_DEGREES" and "TAIL_JUMP", one preset each per stage.
    void BuildAttackTable() override;
};
