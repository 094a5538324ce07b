// CEnemyDef_DarkVaren: the dark hunter clone, who teaches the synchronized
// block. Three behaviour presets, switched by script only, unlock its attacks
// one by one (sword, then axe, then bottle); each attack is forced until the
// level script marks it performed in the AI blackboard (section named after
// the attack, bool "performed"), and afterwards the AI component's next attack
// type, drawn from a quota over the last four types, is forced when collected.
#pragma once

#include <cstdint>

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_DarkVaren : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_DarkVaren, CEnemyDefinition)

public:
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    // The base attack distance is stretched by this.
    static constexpr float kAttackDistanceFactor = 1.5f;
    // The number of behaviour presets, and the script function each calls when it takes over.
    static constexpr int32_t kPresetCount = 3;
    static constexpr const char* kPresetFunction = "OnBehaviorPresetChange";
    // The blackboard value that marks an attack done once.
    static constexpr const char* kPerformed = "performed";
    // The attack names of the three types.
    static constexpr const char* kAttackD = "ATTACK_D";
    static constexpr const char* kAxe = "AXE";
    static constexpr const char* kBottle = "BOTTLE";

    // The registered defaults, then no turn delay and no energy for a synchronized block.
    void ApplyDefaults() override;
    // The base collection, then the forced attack of the preset (see the file's banner).
    bool CollectAttacks(SAttackQuery& query, int32_t iPresetIndex) override;
    // The base distance times 1.5.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // Three presets that never activate by life.
    void BuildPresets() override;
    // "ATTACK_D", "AXE", "BOTTLE" and "ATTACK_TO_AIR", three presets each.
    void BuildAttackTable() override;

private:
    // The candidates become the attack alone; true. False when the table lacks it.
    bool Force(SAttackQuery& query, const char* pName) const;
    // As Force, only when the attack is already a candidate.
    bool ForceCandidate(SAttackQuery& query, const char* pName) const;
};
