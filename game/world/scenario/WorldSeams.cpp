// The world's seam entries and the table of the world's own seams.
#include "game/world/scenario/WorldSeams.h"

#include <limits>

#include "app/settings/Settings.h"
#include "engine/items/Engine.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/SEntityPlacementSeams.h"
#include "game/flow/GameManager.h"
#include "game/flow/SEntityRegistrySeams.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SWorldSeams.h"
#include "game/world/teams/TeamManager.h"

using base::math::CVector3D;

SWorldSeams g_WorldSeams;

void InstallWorldSeams() {
    SEntityPlacementSeams& placement = g_EntityPlacementSeams;
    // The engine leaves the coordinates alone when slot 0 has no camera to project with.
    placement.WorldToScreen = [](const CVector3D& vPoint, int32_t& iX, int32_t& iY) {
        const CEngine* pEngine = CEngine::GetInstancePtr();
        if (pEngine == nullptr) return false;
        constexpr int kUnset = std::numeric_limits<int>::min();
        int iOutX = kUnset;
        int iOutY = kUnset;
        pEngine->WorldToScreen(vPoint, iOutX, iOutY);
        if (iOutX == kUnset || iOutY == kUnset) return false;
        iX = iOutX;
        iY = iOutY;
        return true;
    };
    placement.SegmentTest = [](CScenario* pScenario, const CVector3D& vStart, int32_t iMask, const CVector3D& vEnd,
                               CVector3D* pHit, CVector3D* pSecond, bool bNearest) {
        return pScenario->SegmentTest(vStart, vEnd, iMask, bNearest, pHit, pSecond);
    };
    placement.SegmentTestFloor = [](CScenario* pScenario, const CVector3D& vStart, int32_t iMask, const CVector3D& vEnd,
                                    float fThreshold, CVector3D* pHit, CVector3D* pSecond) {
        return pScenario->SegmentTestFloor(vStart, vEnd, iMask, fThreshold, pHit, pSecond);
    };
    placement.SegmentTestFloorAny = [](CScenario* pScenario, const CVector3D& vStart, const CVector3D& vEnd,
                                       float fThreshold, CVector3D* pHit, CVector3D* pSecond) {
        return pScenario->SegmentTestFloorAny(vStart, vEnd, fThreshold, pHit, pSecond);
    };
    placement.AddEntityToScenario = [](CScenario* pScenario, CEntity* pEntity) { pScenario->AddEntity(pEntity); };
    placement.GetScenarioEntities = [](CScenario* pScenario) -> const base::global::CRntList<CEntity*>* {
        return &pScenario->GetEntities();
    };
    placement.AddTriggerLauncher = [](CScenario* pScenario, CEntity* pEntity) {
        if (!pScenario->GetTriggerLaunchers().Contains(pEntity)) pScenario->GetTriggerLaunchers().PushBack(pEntity);
    };
    placement.RemoveTriggerLauncher = [](CScenario* pScenario, CEntity* pEntity) {
        auto& launchers = pScenario->GetTriggerLaunchers();
        for (auto* pNode = launchers.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value == pEntity) {
                launchers.RemoveNode(pNode);
                return;
            }
        }
    };
    // Life and the team manager answer through the registry's entries while they are not built.
    placement.IsAlive = [](const CEntity* pEntity) {
        return g_EntityRegistrySeams.IsAlive != nullptr && g_EntityRegistrySeams.IsAlive(pEntity);
    };
    placement.DistributeAttackers = []() {
        if (CTeamManager* pTeams = CTeamManager::GetInstance()) pTeams->DistributeAttackers();
    };
    SetScreenSizeSource(&g_iScreenWidth, &g_iScreenHeight);

    // The team manager: its members and the count in combat.
    placement.GetTeamMembers = []() -> const base::global::CRntList<base::global::CWeakPtr<CEntity>>* {
        CTeamManager* pTeams = CTeamManager::GetInstancePtr();
        return pTeams != nullptr ? &pTeams->GetMembers() : nullptr;
    };
}

void RemoveWorldSeams() {
    SEntityPlacementSeams& placement = g_EntityPlacementSeams;
    placement.WorldToScreen = nullptr;
    placement.SegmentTest = nullptr;
    placement.SegmentTestFloor = nullptr;
    placement.SegmentTestFloorAny = nullptr;
    placement.AddEntityToScenario = nullptr;
    placement.GetScenarioEntities = nullptr;
    placement.AddTriggerLauncher = nullptr;
    placement.RemoveTriggerLauncher = nullptr;
    placement.IsAlive = nullptr;
    placement.DistributeAttackers = nullptr;
    SetScreenSizeSource(nullptr, nullptr);

    placement.GetTeamMembers = nullptr;
}
