// The world's seam entries and the table of the world's own seams.
#include "game/world/scenario/WorldSeams.h"

#include <limits>

#include "app/settings/Settings.h"
#include "engine/items/Engine.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/flow/GameManager.h"
#include "game/flow/SEntityRegistrySeams.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SWorldSeams.h"
#include "game/world/teams/TeamManager.h"
#include "game/core/expression/SGameQuerySeams.h"

using base::math::CVector3D;

SWorldSeams g_WorldSeams;

namespace {

// The game manager's current scenario, or null.
CScenario* CurrentScenario() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetScenario() : nullptr;
}

}  // namespace

void InstallWorldSeams() {
    SEntityRegistrySeams& registry = g_EntityRegistrySeams;
    // The effect component's effects go before the entity does.
    registry.ReleaseEffects = [](CEntity* pEntity) {
        if (auto* pEffects = pEntity->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS)) pEffects->ClearEffects();
    };
    registry.RemoveFromScenario = [](CEntity* pEntity) {
        if (CScenario* pScenario = CurrentScenario()) pScenario->RemoveEntity(pEntity);
    };
    registry.RemoveFromScenarioPushables = [](CEntity* pEntity) {
        if (CScenario* pScenario = CurrentScenario()) pScenario->RemovePushable(pEntity);
    };
    registry.GetScenarioEntities = []() -> const base::global::CRntList<CEntity*>* {
        CScenario* pScenario = CurrentScenario();
        return pScenario != nullptr ? &pScenario->GetEntities() : nullptr;
    };
    registry.FindCombatZone = [](const char* szName) -> CEntity* {
        CScenario* pScenario = CurrentScenario();
        return pScenario != nullptr ? pScenario->FindCombatZone(szName) : nullptr;
    };

    SetScreenSizeSource(&g_iScreenWidth, &g_iScreenHeight);

    // The team manager: its members and combatants, the redistribution and removal.
    registry.RemoveFromTeams = [](CEntity* pEntity) {
        if (CTeamManager* pTeams = CTeamManager::GetInstancePtr()) pTeams->RemoveEntity(pEntity);
    };
    registry.RedistributeAttackers = []() {
        if (CTeamManager* pTeams = CTeamManager::GetInstance()) pTeams->DistributeAttackers();
    };
    g_GameQuerySeams.GetNumInCombat = []() -> int32_t {
        CTeamManager* pTeams = CTeamManager::GetInstancePtr();
        return pTeams != nullptr ? pTeams->GetNumInCombat() : 0;
    };
}

void RemoveWorldSeams() {
    SEntityRegistrySeams& registry = g_EntityRegistrySeams;
    registry.ReleaseEffects = nullptr;
    registry.RemoveFromScenario = nullptr;
    registry.RemoveFromScenarioPushables = nullptr;
    registry.GetScenarioEntities = nullptr;
    registry.FindCombatZone = nullptr;

    SetScreenSizeSource(nullptr, nullptr);

    registry.RemoveFromTeams = nullptr;
    registry.RedistributeAttackers = nullptr;
    g_GameQuerySeams.GetNumInCombat = nullptr;
}
