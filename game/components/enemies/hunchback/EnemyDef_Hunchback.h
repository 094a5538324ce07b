// CEnemyDef_Hunchback: the hunchback that throws molotov cocktails. Its chase
// state "CAIHunchbackChaseState" keeps it in a rear depth lane behind the
// line while others attack (by a wall behind it in the library). When it is
// the only enemy engaged it throws from twice as far, in a band 2.5 times
// wider.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Hunchback : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Hunchback, CEnemyDefinition)

public:
    // The lone hunchback's factors on the attack distance and on both band edges.
    static constexpr float kAloneDistanceFactor = 2.0f;
    static constexpr float kAloneRangeFactor = 2.5f;

    // Whether the team manager's four candidate lists hold exactly one entry in all.
    static bool IsOnlyEngagedEnemy();

    // The registered defaults, then the hunchback's chase state.
    void ApplyDefaults() override;
    // The base distance, doubled when alone.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base band, both edges times 2.5 when alone.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // The hunchback's preset: no reactions, blocks or dodges.
    void BuildPresets() override;
    // The hunchback's table: "MOLOTOV".
    void BuildAttackTable() override;
};
