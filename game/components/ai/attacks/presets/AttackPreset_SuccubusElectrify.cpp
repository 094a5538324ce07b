/*
 * After the default tests, refuses an owner without the succubus component or with its other
 * entity linked, accepts at once while the snake is busy, and otherwise passes only on an even
 * random number.
 */
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusElectrify.h"

#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"

DEFINE_TYPE(CAttackPreset_SuccubusElectrify) {}

bool CAttackPreset_SuccubusElectrify::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    bool bSnakeBusy = false;
    bool bOtherLinked = false;
    if (!CAttackPreset_Succubus::GetLinks(query.GetOwner(), bSnakeBusy, bOtherLinked) || bOtherLinked) return false;
    if (bSnakeBusy) return true;
    return (base::math::Rand() & 1) == 0;
}
