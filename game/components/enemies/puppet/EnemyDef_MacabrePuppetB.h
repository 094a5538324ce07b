// CEnemyDef_MacabrePuppetB: the second macabre puppet: the first one's
// defaults, preset and table, with a twist inserted after the stab that
// strikes from 300 to 1000 units away, and only on screen.
#pragma once

#include "game/components/ai/definitions/EnemyDef_Flyer.h"

class CEnemyDef_MacabrePuppetB : public CEnemyDef_Flyer {
    DECLARE_TYPE(CEnemyDef_MacabrePuppetB, CEnemyDef_Flyer)

public:
    // The registered defaults, then a turn delay of 3 s, a flight 100 lower and attacks by air.
    void ApplyDefaults() override;
    // The base range, both ends times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // React 0.75, block 1.0 (3 s apart), dodge 0.
    void BuildPresets() override;
    // The first puppet's table with "TWIST" second.
    void BuildAttackTable() override;
};
