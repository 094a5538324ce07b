// CEnemyDef_ZombieCrawler: the zombie that can lose its legs. Behaviour preset
// 0 walks, scratches and bites; preset 1, which its life switches to when the
// legs break, crawls on without attacks. The zombie state set.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_ZombieCrawler : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_ZombieCrawler, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 0.0f;
    static constexpr float kLongDistance = 800.0f;

    // The zombie state set with CAIZombieChaseState.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // Two presets without reactions, blocks or dodges; the crawling one has no idle action and
    // no life ratio.
    void BuildPresets() override;
    // "SCRATCH" and "BITE", disabled in preset 1.
    void BuildAttackTable() override;
};
