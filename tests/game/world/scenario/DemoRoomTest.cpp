// The demo room's level files, as the build writes them into the demo folder,
// read in the order of a level load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/EntityListFile.h"
#include "game/world/scenario/LogicFile.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SoundFile.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/support/entity/GameEntityInterfaces.h"

#ifdef DEMO_FOLDER

using base::global::CRntString;

namespace {

// Takes the place of the sound service and counts bank loads. The count is raised before the
// comparison, so each load reports success.
struct SBankCounter : ISoundService {
    bool LoadBank(const CRntString&) override { return ++m_iLoads > 0; }
    int m_iLoads = 0;
};

// Mounts the demo folder as the default read device and reads one room's files into a single
// scenario: entity list, collision, sounds, logic and navigation. The two build steps sit between
// the reads, the spatial nodes after the collision and the magnetic fields after the logic file.
// The checks at the end look for one or more results of each step.
TEST(DemoRoom, ReadsInTheOrderOfALevelLoad) {
    base::mem::InstallGlobalAllocator();
    auto* pDevice =
        base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"), DEMO_FOLDER);
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    // The device is registered under its ID first, because the next line selects the default by
    // that ID.
    pFiles->AddDevice(base::global::CStrId("rom"), pDevice);
    pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
    SBankCounter banks;
    test::CScopedEntityWorld entityWorld;
    SetSoundService(&banks);
    CGameManager* pManager = CGameManager::GetInstance();
    StartWorld();
    CScenario* pScenario =
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    // The sound and logic readers below are given just a path, yet what they read has to end up in
    // this scenario, so the manager must know it before they run.
    pManager->SetScenario(pScenario);

    const std::string base = "maps/levels/LevelA/RoomA/RoomA";
    EXPECT_TRUE(ReadEntityListFile(pScenario->GetPoolExclusions(), pScenario->GetAnimSetExclusions(),
                                   (base + ".bqvel").c_str()));
    EXPECT_TRUE(pScenario->LoadCollision((base + ".bqvcd").c_str()));
    EXPECT_TRUE(ReadSoundFile((base + ".bqvnd").c_str()));
    pScenario->BuildSpatialNodes();
    EXPECT_TRUE(ReadLogicFile((base + ".bqvld").c_str()));
    pScenario->BuildMagneticFields();
    EXPECT_TRUE(pScenario->LoadNavigationGraph((base + ".bgph").c_str()));

    EXPECT_EQ(pScenario->GetPoolExclusions().GetCount(), 1);
    EXPECT_EQ(banks.m_iLoads, 2);  // "room/drip" and "room/hum"
    EXPECT_FALSE(pScenario->GetLeaves().IsEmpty());
    ASSERT_NE(pScenario->FindLandmark(CRntString("RoomA_Start")), nullptr);
    // A quarter turn in radians: landmark angles are held in radians, and the tolerance allows for
    // rounding in the conversion.
    EXPECT_NEAR(pScenario->FindLandmark(CRntString("RoomA_Start"))->m_vRotation.y, 1.5707964f, 1e-5f);
    ASSERT_NE(pScenario->FindLogicPath(CRntString("RoomA_Rail")), nullptr);
    EXPECT_EQ(pScenario->FindLogicPath(CRntString("RoomA_Rail"))->m_SubPaths[0]->m_Nodes.GetCount(), 3u);
    ASSERT_NE(pScenario->FindLogicCamera(CRntString("RoomA_Cam")), nullptr);
    EXPECT_TRUE(pScenario->FindLogicCamera(CRntString("RoomA_Cam"))->m_sController == "RAIL");
    EXPECT_EQ(pScenario->GetMagneticFields().GetCount(), 1);
    EXPECT_EQ(pScenario->GetNavigationPoints().GetCount(), 4);
    // The two sound entities.
    EXPECT_EQ(pScenario->GetEntities().GetCount(), 2);

    // The world is stopped while the manager and scenario still exist. The service is cleared
    // after the manager is gone, because a scenario unloads its banks when it is deleted, but
    // before the local counter goes out of scope. The file devices go last.
    StopWorld();
    CGameManager::DestroyInstance();
    SetSoundService(nullptr);
    pFiles->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
}

}  // namespace

#endif
