// CEnemyDef_Gargoyle: the flying fire-breathing gargoyle. It attacks by air,
// keeps 1.2 times the base distance range, fights with the standard state set
// and has two behaviour presets (the second, from half life, calls
// "ActivateSmokeFX") and four fire attacks: FIRE, FIREWALL, TSUNAMI and the
// METEOR, which only the second preset may choose.
//
// Shared by every gargoyle; owns its attacks and presets.
#pragma once

#include <cstdint>

#include "game/components/ai/definitions/EnemyDefinition.h"

class CAttackPreset_Default;

class CEnemyDef_Gargoyle : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Gargoyle, CEnemyDefinition)

public:
    // The factor on both bounds of the base range.
    static constexpr float kRangeFactor = 1.2f;
    // The number of behaviour presets.
    static constexpr int32_t kPresetCount = 2;

    CEnemyDef_Gargoyle() = default;
    ~CEnemyDef_Gargoyle() override = default;

    // The registered defaults, then attacks by air.
    void ApplyDefaults() override;
    // The base range, both bounds times 1.2.
    void GetDistanceRange(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity, float& fNear,
                          float& fFar) override;
    // Preset 0, and preset 1 from half life.
    void BuildPresets() override;
    // The distance classes (600, 900) and the four attacks.
    void BuildAttackTable() override;

private:
    // An attack of the type with its name and animation, air kind, checked for dodges; null when it
    // cannot be made.
    CAttackDefinition* AddFireAttack(const CType* pType, const char* pName, const char* pAnimation);
    // Its preset i (null when it has none) with the family's common values and the distances.
    static CAttackPreset_Default* AddFirePreset(CAttackDefinition& attack, float fMinDistance, float fMaxDistance,
                                                int32_t iTargetStateFlags);
};
