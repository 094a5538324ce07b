// CEnemyDef_Quillane: the definition of the Quillane boss, who lives under the
// floor of her arena. Seven emerging distances (three used by the table),
// the boss values, three behaviour presets that follow her life (full, three
// quarters, half), nine attacks with one CAttackPreset_Quillane per preset,
// a state set of her own (QUILLANE and CRAZY), attack distances five times
// the base's and bounds that grow 300 up and down while she charges.
//
// Shared by her entities; owns its attacks and presets. Main thread only.
#pragma once

#include <cstdint>

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_Quillane : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_Quillane, CEnemyDefinition)

public:
    // The distance classes of her table.
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;
    // The base's attack distance times this.
    static constexpr float kAttackDistanceFactor = 5.0f;
    // While "charge_bounding" holds, the bounds grow this much up and down.
    static constexpr float kChargeBoundsGrowth = 300.0f;
    // The weight of every enabled preset.
    static constexpr float kPresetProbability = 0.5f;

    CEnemyDef_Quillane();
    ~CEnemyDef_Quillane() override;

    // The registered defaults, then the boss values.
    void ApplyDefaults() override;
    // QUILLANE (initial and default) and CRAZY, linked both ways; false without a machine.
    bool CreateStates(CStateMachine* pMachine, CEntity* pOwner) override;
    // The base's distance times 5.
    float GetAttackDistance(int32_t iRank, int32_t iSide, int32_t iListIndex, float fBase, CEntity* pEntity) override;
    // The base's box, 300 taller at the top and the bottom while "charge_bounding" holds.
    void GetEntityBounds(CEntity* pEntity, base::math::CBox& box) override;
    // The three stages.
    void BuildPresets() override;
    // The distance classes and the nine attacks.
    void BuildAttackTable() override;

    // Registered: the emerging distances.
    float m_fDistanceA = 0.0f;
    float m_fDistanceB = 250.0f;
    float m_fDistanceC = 500.0f;
    float m_fDistanceD = 750.0f;
    float m_fDistanceE = 1000.0f;
    float m_fDistanceF = 1250.0f;
    float m_fDistanceG = 1500.0f;
};
