// CEnemyDef_FlyingBookProtective: the definition of the protective flying book. It keeps its
// distance range fixed (600.0f to 700.0f), has one behaviour preset and no
// attack table: the book acts only through the modes of its CHASE state,
// "CAIFlyingBookProtectiveChaseState".
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_FlyingBookProtective : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_FlyingBookProtective, CEnemyDefinition)

public:
    static constexpr float kNearDistance = 600.0f;
    static constexpr float kFarDistance = 700.0f;

    // The registered defaults, then no turn delay, the chase class and attacks by air.
    void ApplyDefaults() override;
    // The fixed range, whatever the arguments.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // The one preset: reacts and blocks always, never dodges.
    void BuildPresets() override;
    // No attacks.
    void BuildAttackTable() override;
};
