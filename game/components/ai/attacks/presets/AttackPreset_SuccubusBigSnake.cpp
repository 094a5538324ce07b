#include "game/components/ai/attacks/presets/AttackPreset_SuccubusBigSnake.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"

DEFINE_TYPE(CAttackPreset_SuccubusBigSnake) {}

bool CAttackPreset_SuccubusBigSnake::Decide(SAttackQuery& query) {
    CComponent* pAttack = CAttackPreset_Succubus::SuccubusAttackOf(query.GetOwner());
    return pAttack == nullptr || CAttackPreset_Succubus::IsSnakeBusy(pAttack);
}
