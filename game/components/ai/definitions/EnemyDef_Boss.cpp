// CEnemyDef_Boss: the boss's state set.
#include "game/components/ai/definitions/EnemyDef_Boss.h"

DEFINE_TYPE_NO_FACTORY(CEnemyDef_Boss) {}

bool CEnemyDef_Boss::CreateStates(CStateMachine* pMachine, CEntity* pOwner) {
    return BuildStandardStates(pMachine, pOwner, true);
}
