// CEnemyDef_FriendlyKnight: the knight's defaults and preset.
#include "game/components/enemies/knight/EnemyDef_FriendlyKnight.h"

#include "game/components/enemies/knight/FriendlyKnightChaseState.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Overrides a few registered defaults, adds one plain preset and leaves the attack table empty.
DEFINE_TYPE(CEnemyDef_FriendlyKnight) {}

void CEnemyDef_FriendlyKnight::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    m_fTimeToChangeDirection = 0.0f;
    // Asking the type for its name keeps this in step with the class; like its neighbours, it must
    // follow the base defaults.
    m_sChaseStateClass = CFriendlyKnightChaseState::GetStaticType()->GetName();
    m_bJoinsTeam = false;
}

void CEnemyDef_FriendlyKnight::BuildPresets() { skeleton_tables::AddPlainPreset(*this, 0.0f, 0.0f, 0.0f); }

void CEnemyDef_FriendlyKnight::BuildAttackTable() {}
