// The demo level's minimap as the demo build writes it: read by the level
// reader under its game path, and a room graph over it.
#include <gtest/gtest.h>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/world/scenario/AStar.h"
#include "gui/minimap/MinimapDef.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "gui/minimap/MinimapScenarioDef.h"

#ifdef DEMO_MINIMAP_FOLDER

using base::global::CRntString;

namespace {

TEST(DemoMinimap, TheDemoLevelsMinimapReadsWithItsRoom) {
    // Comes before the first New, which takes its memory from this allocator.
    base::mem::InstallGlobalAllocator();
    auto* pDevice = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                           DEMO_MINIMAP_FOLDER);
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(base::global::CStrId("rom"), pDevice);
    // With "rom" as the default read device, the plain game path used below is looked up under
    // DEMO_MINIMAP_FOLDER, just as the reader would ask for it in the game.
    pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
    {
        // The inner block ends the definition's life before the file manager is taken down.
        CMinimapDef def;
        ASSERT_TRUE(def.InitFromFile("gui/minimaps/LevelA.bqvmd"));
        CMinimapScenarioDef* pRoom = def.FindScenario(CRntString("RoomA"));
        ASSERT_NE(pRoom, nullptr);
        EXPECT_EQ(pRoom->GetCells().GetCount(), 6);
        EXPECT_EQ(pRoom->m_iColumns, 4);
        // The floor's ends are closed left or right; the upper cells are open below.
        EXPECT_EQ(pRoom->FindCell(0, 0)->m_uWalls, 1 | 2 | 4);
        EXPECT_EQ(pRoom->FindCell(1, 1)->m_uWalls, 1 | 4);
        EXPECT_EQ(pRoom->FindCell(3, 0)->m_uSecretCount, 1);
        EXPECT_EQ(pRoom->CountLogicEntities("life_source", true), 1);
        int32_t iX = 0, iY = 0;
        // Columns count from 0, so 3 is the last of the room's four.
        ASSERT_TRUE(pRoom->WorldToCell(3500.0f, 200.0f, iX, iY));
        EXPECT_EQ(iX, 3);
        const CMinimapDef::SLandmark* pGoal = def.FindLandmark(CRntString("Objective01"));
        ASSERT_NE(pGoal, nullptr);
        EXPECT_STREQ(pGoal->m_sScenario.CStr(), "RoomA");

        CMinimapRoomGraph::GetInstance()->BuildFrom(&def);
        // The next step from a room to itself is that room, which also shows that the graph knows
        // it.
        EXPECT_STREQ(CMinimapRoomGraph::GetInstance()->GetNextStep(CRntString("RoomA"), CRntString("RoomA")).CStr(),
                     "RoomA");
    }
    // These singletons outlive the test body, so they are destroyed here and a later test starts
    // with new ones. The devices are removed while their manager still exists.
    CMinimapRoomGraph::DestroyInstance();
    CAStar::DestroyInstance();
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
}

}  // namespace

#endif
