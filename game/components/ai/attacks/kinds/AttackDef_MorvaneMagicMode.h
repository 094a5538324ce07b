// CAttackDef_MorvaneMagicMode: an attack of the past-form boss that needs one
// of its magic modes.
#pragma once

#include "game/components/ai/attacks/AttackDefinition.h"

class CAttackDef_MorvaneMagicMode : public CAttackDefinition {
    DECLARE_TYPE(CAttackDef_MorvaneMagicMode, CAttackDefinition)

public:
    // The base checks, then mode 1 or 2 required of the past-form AI component (when the
    // owner has one).
    bool CanPerform(SAttackQuery& query, int32_t iPresetIndex) override;

    // The past self's AI component's magic mode (0 without one).
    static int32_t MagicModeOf(CEntity* pOwner, bool& bHasComponent);

    int32_t m_iMagicMode = 0;
};
