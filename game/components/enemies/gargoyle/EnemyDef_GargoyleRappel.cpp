// CEnemyDef_GargoyleRappel: the statue's preset and its one state.
#include "game/components/enemies/gargoyle/EnemyDef_GargoyleRappel.h"

#include "game/components/enemies/gargoyle/AIGargoyleRappelState.h"
#include "game/components/enemies/gargoyle/GargoyleSupport.h"
#include "game/components/enemies/skeleton/SkeletonTables.h"

// Defines the rappel gargoyle through the same helpers as the other statues;
// CAIGargoyleRappelState is the type handed to the one-state machine, so the behaviour lies there.
DEFINE_TYPE(CEnemyDef_GargoyleRappel) {}

void CEnemyDef_GargoyleRappel::ApplyDefaults() {
    CEnemyDefinition::ApplyDefaults();
    // Has to stay after the base call, so that this value is the one that remains.
    m_bJoinsTeam = false;
}

bool CEnemyDef_GargoyleRappel::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return gargoyle::CreateOnlyState(pMachine, pOwner, CAIGargoyleRappelState::GetStaticType());
}

void CEnemyDef_GargoyleRappel::BuildPresets() { skeleton_tables::AddPlainPreset(*this); }

void CEnemyDef_GargoyleRappel::BuildAttackTable() {}
