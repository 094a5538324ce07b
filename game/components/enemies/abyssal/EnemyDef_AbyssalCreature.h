// CEnemyDef_AbyssalCreature: a melee creature of the abyss that bites and
// stabs the target in front of it. The electric and the poison creature build
// on it: its two attacks come first in their tables.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_AbyssalCreature : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_AbyssalCreature, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    static constexpr float kRangeFactor = 1.2f;

    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.7, block 1.0, dodge 0.
    void BuildPresets() override;
    // The distance classes, "BITE" and "STAB".
    void BuildAttackTable() override;

protected:
    // The variants' one preset: react 0.7, block 0.5, dodge 0.5, a block answered by "BITE".
    void BuildVariantPresets();
};
