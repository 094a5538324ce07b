// CEnemyDef_Executioner: the executioner, a boss in three stages. The normal
// stage blocks nothing, dodges always and counters a block with its cutter or
// guillotine; the two angry stages take over at 79 % and 51 % life with their
// idle actions and hooks, strike faster and add the avalanche, and the last
// one the deafening roar. Attack distances and ranges are twice the base's.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Boss.h"

class CEnemyDef_Executioner : public CEnemyDef_Boss {
    DECLARE_TYPE(CEnemyDef_Executioner, CEnemyDef_Boss)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    static constexpr float kDistanceFactor = 2.0f;

    // The registered defaults, then energy dropped by event in front, a place in the flying
    // lists and no crazy state.
    void ApplyDefaults() override;
    // The base distance times 2.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base range, both ends times 2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // The normal stage and the two angry ones.
    void BuildPresets() override;
    // "LIFE_CUTTER", "GUILLOTINE", "GRAB", "AVALANCHE" and "DEAFENING", one preset per stage.
    void BuildAttackTable() override;
};
