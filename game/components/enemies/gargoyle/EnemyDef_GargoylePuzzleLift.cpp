// CEnemyDef_GargoylePuzzleLift: the statue's preset and its one state.
#include "game/components/enemies/gargoyle/EnemyDef_GargoylePuzzleLift.h"

#include "game/components/enemies/gargoyle/AIGargoylePuzzleLiftState.h"
#include "game/components/enemies/gargoyle/GargoyleSupport.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Describes the lift statue by delegation: CreateStates hands the state's type to the shared
// gargoyle helper, BuildPresets borrows the skeletons' plain preset, and BuildAttackTable adds no
// rows.
DEFINE_TYPE(CEnemyDef_GargoylePuzzleLift) {}

void CEnemyDef_GargoylePuzzleLift::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Follows the base call because the base defaults could otherwise overwrite the flag.
    m_bJoinsTeam = false;
}

bool CEnemyDef_GargoylePuzzleLift::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return gargoyle::CreateOnlyState(pMachine, pOwner, CAIGargoylePuzzleLiftState::GetStaticType());
}

void CEnemyDef_GargoylePuzzleLift::BuildPresets() { skeleton_tables::AddPlainPreset(*this); }

void CEnemyDef_GargoylePuzzleLift::BuildAttackTable() {}
