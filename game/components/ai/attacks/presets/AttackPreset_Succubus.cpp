#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/combat/SAttackSeams.h"
#include "game/components/enemies/SEnemySeams.h"

DEFINE_TYPE(CAttackPreset_Succubus) {}

CComponent* CAttackPreset_Succubus::SuccubusAttackOf(const CEntity* pOwner) {
    return attack_context::ComponentOf(pOwner, "ATTACK", "CAISuccubusAttack");
}

bool CAttackPreset_Succubus::IsSnakeBusy(CComponent* pSuccubusAttack) {
    CEntity* pSnake =
        g_AttackSeams.GetSuccubusSnake != nullptr ? g_AttackSeams.GetSuccubusSnake(pSuccubusAttack) : nullptr;
    return pSnake != nullptr && g_EnemySeams.IsSnakeBusy != nullptr && g_EnemySeams.IsSnakeBusy(pSnake);
}

bool CAttackPreset_Succubus::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    CComponent* pAttack = SuccubusAttackOf(query.GetOwner());
    return pAttack == nullptr || !IsSnakeBusy(pAttack);
}
