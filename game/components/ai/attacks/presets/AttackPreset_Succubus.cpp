#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"

#include "game/components/ai/attacks/AttackQuery.h"
#include "game/components/combat/SAttackSeams.h"
#include "game/components/enemies/SEnemySeams.h"

DEFINE_TYPE(CAttackPreset_Succubus) {}

bool CAttackPreset_Succubus::GetLinks(const CEntity* pOwner, bool& bSnakeBusy, bool& bOtherLinked) {
    CEntity* pSnake = nullptr;
    bOtherLinked = false;
    bSnakeBusy = false;
    if (g_AttackSeams.GetSuccubusLinks == nullptr ||
        !g_AttackSeams.GetSuccubusLinks(const_cast<CEntity*>(pOwner), pSnake, bOtherLinked))
        return false;
    bSnakeBusy = pSnake != nullptr && g_EnemySeams.IsSnakeBusy != nullptr && g_EnemySeams.IsSnakeBusy(pSnake);
    return true;
}

bool CAttackPreset_Succubus::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    bool bSnakeBusy = false;
    bool bOtherLinked = false;
    return !GetLinks(query.GetOwner(), bSnakeBusy, bOtherLinked) || !bSnakeBusy;
}
