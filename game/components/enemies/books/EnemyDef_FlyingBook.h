// CEnemyDef_FlyingBook: the definition of the plain flying book. It keeps its
// distance range fixed (800.0f to 1200.0f), has one behaviour preset and no
// attack table: the book acts only through the modes of its CHASE state,
// "CAIFlyingBookChaseState".
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_FlyingBook : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_FlyingBook, CEnemyDefinition)

public:
    static constexpr float kNearDistance = 800.0f;
    static constexpr float kFarDistance = 1200.0f;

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
