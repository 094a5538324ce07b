/*
 * Compares the line counts shared with the take-off; equal counts refuse, so 2 standing and 3
 * flying allow a landing, 2 and 2 don't.
 */
#include "game/components/ai/attacks/kinds/AttackDef_Landing.h"

#include "game/components/ai/attacks/kinds/AttackDef_TakeOff.h"

DEFINE_TYPE(CAttackDef_Landing) {}

bool CAttackDef_Landing::CanPerform(SAttackQuery& query, int32_t iPresetIndex) {
    if (!CAttackDefinition::CanPerform(query, iPresetIndex)) return false;
    int32_t iGround = 0;
    int32_t iAir = 0;
    CAttackDef_TakeOff::CountLines(iGround, iAir);
    return iGround < iAir;
}
