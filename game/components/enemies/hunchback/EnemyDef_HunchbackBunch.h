// CEnemyDef_HunchbackBunch: the hunchback minion with a halberd and a shield
// ("OB_Minion-Escudo"). It chops, charges and bumps; its chase state
// "CAIHunchbackBunchChaseState" holds it at mid-band while its animation
// blocks. Every reset of an entity shows the shield again.
#pragma once

#include "game/components/ai/definitions/EnemyDefinition.h"

class CEnemyDef_HunchbackBunch : public CEnemyDefinition {
    DECLARE_TYPE(CEnemyDef_HunchbackBunch, CEnemyDefinition)

public:
    // The shield's mesh group.
    static constexpr const char* kShieldMeshGroup = "OB_Minion-Escudo";
    static constexpr float kShortDistance = 400.0f;
    static constexpr float kLongDistance = 700.0f;

    // The registered defaults, then the bunch's chase state.
    void ApplyDefaults() override;
    // Shows the shield of the entity's model again (nothing without a model updater).
    void ResetEntity(CEntity* pEntity) override;
    // One preset that reacts and dodges, countering a block with "CHARGE".
    void BuildPresets() override;
    // "HALBERD", "CHARGE", "INTRO_CHARGE" (never chosen) and "BUMP" (on orders only).
    void BuildAttackTable() override;
};
