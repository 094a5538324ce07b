// The world's seam entries and the table of the world's own seams.
#include "game/world/scenario/WorldSeams.h"

#include <limits>

#include "app/settings/Settings.h"
#include "engine/items/Engine.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/flow/GameManager.h"
#include "game/flow/SEntityRegistrySeams.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SWorldSeams.h"
#include "game/world/teams/TeamManager.h"

using base::math::CVector3D;

SWorldSeams g_WorldSeams;

void InstallWorldSeams() {
        if (CTeamManager* pTeams = CTeamManager::GetInstance()) pTeams->DistributeAttackers();
    SetScreenSizeSource(&g_iScreenWidth, &g_iScreenHeight);

    // The team manager: its members and the count in combat.
}

void RemoveWorldSeams() {
    SetScreenSizeSource(nullptr, nullptr);

}
