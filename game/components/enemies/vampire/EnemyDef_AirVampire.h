// CEnemyDef_AirVampire: a vampire that stays in the air and only bites, with
// the flying scaven's behaviour preset. A flyer: placed high above the floor
// it starts in its airborne set.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Flyer.h"

class CEnemyDef_AirVampire : public CEnemyDef_Flyer {
    DECLARE_TYPE(CEnemyDef_AirVampire, CEnemyDef_Flyer)

public:
    // The registered defaults, then attacks by air.
    void ApplyDefaults() override;
    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // The flying scaven's: react 0.5, block 1.0, dodge 0.
    void BuildPresets() override;
    // The vampire's "BITE".
    void BuildAttackTable() override;
};
