// CEnemyDef_Creature: the opponent of the introductory tutorial. Its attack
// choice obeys the tutorial's flags in the game blackboard's section
// "INTROTUTORIAL": before the block is learnt it only swipes ("ATTACK1A",
// "ATTACK1B"), while the idle or the synchronized-block lesson runs it does not
// attack, in the quick-recover lesson it strikes hard. Its CHASE state is
// "CAICreatureChaseState".
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Creature : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Creature, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    static constexpr const char* kTutorialSection = "INTROTUTORIAL";

    // The registered defaults, then no turn delay and its own chase state.
    void ApplyDefaults() override;
    // The base collection, replaced by the tutorial's attacks (see the file's banner); false and
    // none without a game manager.
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // The standard state set, as the base builds it.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // One preset that never reacts, blocks or dodges.
    void BuildPresets() override;
    // The eight attacks of the tutorial, hard ones and lessons included.
    void BuildAttackTable() override;
};
