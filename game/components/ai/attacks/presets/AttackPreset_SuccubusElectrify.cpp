#include "game/components/ai/attacks/presets/AttackPreset_SuccubusElectrify.h"

#include "base/math/Random.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"
#include "game/components/combat/SAttackSeams.h"

DEFINE_TYPE(CAttackPreset_SuccubusElectrify) {}

bool CAttackPreset_SuccubusElectrify::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    CComponent* pAttack = CAttackPreset_Succubus::SuccubusAttackOf(query.GetOwner());
    if (pAttack == nullptr) return false;
    if (g_AttackSeams.HasSuccubusLinkedEntity != nullptr && g_AttackSeams.HasSuccubusLinkedEntity(pAttack))
        return false;
    if (CAttackPreset_Succubus::IsSnakeBusy(pAttack)) return true;
    return (base::math::Rand() & 1) == 0;
}
