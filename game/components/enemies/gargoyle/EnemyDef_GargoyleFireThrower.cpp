// CEnemyDef_GargoyleFireThrower: the statue's preset and its one state.
#include "game/components/enemies/gargoyle/EnemyDef_GargoyleFireThrower.h"

#include "game/components/enemies/gargoyle/AIGargoyleFireThrowerState.h"
#include "game/components/enemies/gargoyle/GargoyleSupport.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Builds a statue's definition almost wholly from shared helpers: the gargoyle support code
// installs CAIGargoyleFireThrowerState, the skeleton tables supply the preset, and the attack
// table is left empty.
DEFINE_TYPE(CEnemyDef_GargoyleFireThrower) {}

void CEnemyDef_GargoyleFireThrower::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Written after the base defaults, so whatever they put in the flag is overruled.
    m_bJoinsTeam = false;
}

bool CEnemyDef_GargoyleFireThrower::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return gargoyle::CreateOnlyState(pMachine, pOwner, CAIGargoyleFireThrowerState::GetStaticType());
}

void CEnemyDef_GargoyleFireThrower::BuildPresets() { skeleton_tables::AddPlainPreset(*this); }

void CEnemyDef_GargoyleFireThrower::BuildAttackTable() {}
