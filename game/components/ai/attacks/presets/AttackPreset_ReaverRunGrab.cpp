/*
 * Demands a movement component on top of the default tests, which by themselves let an owner
 * without one pass.
 */
#include "game/components/ai/attacks/presets/AttackPreset_ReaverRunGrab.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"

DEFINE_TYPE(CAttackPreset_ReaverRunGrab) {}

bool CAttackPreset_ReaverRunGrab::Decide(SAttackQuery& query) {
    return CAttackPreset_Default::Decide(query) && attack_context::MovementOf(query.GetOwner()) != nullptr;
}
