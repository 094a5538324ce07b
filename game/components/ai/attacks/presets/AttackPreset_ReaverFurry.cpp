/*
 * Adds two head counts to the default tests, one of the team's members and one of the scavens in
 * the current scenario. The scenario's entities are walked only when everything before has passed.
 */
#include "game/components/ai/attacks/presets/AttackPreset_ReaverFurry.h"

#include "game/components/ai/attacks/AttackContext.h"
#include "game/components/ai/attacks/AttackQuery.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

DEFINE_TYPE(CAttackPreset_ReaverFurry) {}

namespace {

// The entities of the current scenario made from the character class.
int32_t CountOfCharClass(const char* szClass) {
    const CScenario* pScenario = attack_context::CurrentScenario();
    if (pScenario == nullptr) return 0;  // outside a scenario
    int32_t iCount = 0;
    for (const CEntity* pEntity : pScenario->GetEntities()) {
        const base::global::CRntString* pName = pEntity->GetCharClassName();
        if (pName != nullptr && *pName == szClass) ++iCount;
    }
    return iCount;
}

}  // namespace

bool CAttackPreset_ReaverFurry::Decide(SAttackQuery& query) {
    if (!CAttackPreset_Default::Decide(query)) return false;
    // The limits differ in kind: 2 members still pass, but 2 scavens refuse, so one scaven is the
    // most allowed. Outside a scenario the scaven count is 0.
    return CTeamManager::GetInstance()->GetMembers().GetCount() <= kMaxMembers &&
           CountOfCharClass("scaven") < kMaxScavens;
}
