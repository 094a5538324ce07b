/*
 * Passes while the snake is busy, the reverse of the plain succubus preset, and also when the
 * owner has no succubus attack component.
 */
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusBigSnake.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"

DEFINE_TYPE(CAttackPreset_SuccubusBigSnake) {}

bool CAttackPreset_SuccubusBigSnake::Decide(SAttackQuery& query) {
    bool bSnakeBusy = false;
    bool bOtherLinked = false;
    return !CAttackPreset_Succubus::GetLinks(query.GetOwner(), bSnakeBusy, bOtherLinked) || bSnakeBusy;
}
