// The scenario's level files made by the level writer from small sources: the
// navigation graph, the entity list, the sound file and the logic file, each
// with its damaged forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/objects/sound/AreaSoundComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/EntityListFile.h"
#include "game/world/scenario/LogicFile.h"
#include "game/world/scenario/NavigationPoint.h"
#include "game/world/scenario/SLandmark.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/SoundFile.h"
#include "game/world/scenario/WorldStartup.h"
#include "tests/game/world/scenario/ScenarioTestSupport.h"
#include "tests/support/entity/GameEntityInterfaces.h"

using base::global::CRntString;
using base::math::CVector3D;
using scenario_test::CScratchFiles;
using scenario_test::RecordBytes;

namespace {

// A stand-in for the emitter's script component, registered under its class name.
class CTestPositionalScript : public CComponent {
    DECLARE_TYPE(CTestPositionalScript, CComponent)
};
// The name given here, not the C++ class name, is the one the registry knows. That lets the sound
// reader attach this class to a positional sound, where the sound test finds it under
// "POSITIONALSOUNDSCRIPT".
DEFINE_TYPE_AS(CTestPositionalScript, "CPositionalSoundScript") {}

// Records bank loads and unloads in order.
struct SBankRecorder : ISoundService {
    // Reports success so that reading goes on. The text form lets a test compare names, order and
    // repeats in one step.
    bool LoadBank(const CRntString& sBank) override {
        m_Calls.push_back("load " + std::string(sBank.CStr()));
        return true;
    }
    bool UnloadBank(const CRntString& sBank) override {
        m_Calls.push_back("unload " + std::string(sBank.CStr()));
        return true;
    }
    std::vector<std::string> m_Calls;
};

// Puts the bytes in a memory file, so the data readers can be tested without a folder or a device.
// An empty vector gives a file with nothing allocated.
base::file::CRntFile StreamOf(const std::vector<uint8_t>& bytes) {
    base::file::CRntFile file;
    if (!bytes.empty()) {
        file.Allocate(uint32_t(bytes.size()));
        std::memcpy(file.GetData(), bytes.data(), bytes.size());
    }
    return file;
}

// Copies the names into standard strings, so whole lists can be compared in order and are printed
// when they differ.
std::vector<std::string> Names(const TEntityListNames& names) {
    std::vector<std::string> out;
    for (const CRntString& s : names) out.emplace_back(s.CStr());
    return out;
}

// Gives each case a running world with one empty scenario, into which the cases read data made by
// RecordBytes. In those sources a group of letters gives the field types, "i" for integer, "f" for
// float, "s" for string and "b" for bool, and the values follow it.
class LevelFiles : public ::testing::Test {
protected:
    // The scenario answers the entity as in the game.
    test::CScopedEntityWorld m_EntityWorld;

    // The types are registered before a file is read, because readers make components by class
    // name. The recorder is in place before the world and the scenario exist, so no bank call is
    // missed.
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        RegisterAllTypes();
        SetSoundService(&m_Banks);
        m_pManager = CGameManager::GetInstance();
        StartWorld();
        m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
        // The manager owns the scenario from here on. m_pScenario is a plain pointer beside it and
        // dangles once the manager is given another scenario or destroyed.
        m_pManager->SetScenario(m_pScenario);
    }
    // Destroying the manager deletes the scenario, which calls UnloadBank for its banks. The
    // recorder therefore has to stay the current service until that is done.
    void TearDown() override {
        StopWorld();
        CGameManager::DestroyInstance();
        SetSoundService(nullptr);
    }

    SBankRecorder m_Banks;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
};

// --- Navigation graph ---

TEST_F(LevelFiles, NavigationPointsWithTheirLinks) {
    base::file::CRntFile file =
        StreamOf(RecordBytes("i 5\n"
                             "fff 0 0 0\nfff 10 0 0\nfff 20 0 0\nfff 30 0 0\nfff 40 5 -2\n"
                             "i 1  i 1\n"           // 0 -> 1
                             "i 2  i 0 i 1\n"       // 1 -> 0, itself
                             "i 3  i 0 i 5 i -1\n"  // 2 -> 0; 5 and -1 are no points
                             "i 0\n"
                             "i 0\n"));
    // The data holds all positions first and then one list of links per point. A link may
    // therefore point forward, as 0 -> 1 does, since all the points exist before the first link is
    // read.
    ASSERT_TRUE(m_pScenario->LoadNavigationData(file));
    auto& points = m_pScenario->GetNavigationPoints();
    ASSERT_EQ(points.GetCount(), 5);
    CNavigationPoint* ap[5];
    for (int i = 0; i < 5; ++i) ap[i] = points.GetNodeAt(i)->m_value;
    EXPECT_EQ(ap[4]->m_vPosition, CVector3D(40, 5, -2));
    // The file gives a single position per point, and both corners start out equal to it.
    EXPECT_EQ(ap[4]->m_vCornerA, CVector3D(40, 5, -2));
    EXPECT_EQ(ap[4]->m_vCornerB, CVector3D(40, 5, -2));
    EXPECT_EQ(ap[0]->m_Neighbours.GetCount(), 1);
    EXPECT_EQ(ap[0]->m_Neighbours.GetHead()->m_value, ap[1]);
    EXPECT_EQ(ap[1]->m_Neighbours.GetCount(), 2);
    // A link from a point to itself is kept. The search has to cope with such links.
    EXPECT_TRUE(ap[1]->m_Neighbours.Contains(ap[1]));
    // Of the links 0, 5 and -1 just the first lies in the valid range 0 to 4. The others are
    // dropped without failing the load, and the links read after them still line up.
    EXPECT_EQ(ap[2]->m_Neighbours.GetCount(), 1);
    EXPECT_EQ(ap[2]->m_Neighbours.GetHead()->m_value, ap[0]);
    EXPECT_TRUE(ap[3]->m_Neighbours.IsEmpty() && ap[4]->m_Neighbours.IsEmpty());
}

TEST_F(LevelFiles, DamagedNavigationGraphsAddNothing) {
    const char* kSources[] = {
        "i 1000000\nfff 0 0 0\ni 0\n",       // more points than the data holds
        "i -1\n",                            // negative count
        "i 2\nfff 0 0 0\nfff 1 1 1\ni 0\n",  // the second point's links are missing
        "i 1\nfff 0 0 0\ni 50 i 0\n",        // more links than the data holds
    };
    for (const char* szSource : kSources) {
        base::file::CRntFile file = StreamOf(RecordBytes(szSource));
        // A graph is taken whole or not at all: the third source has two good positions, yet no
        // point may remain. One scenario serves all the sources, so anything left over would show
        // up in the next round as well.
        EXPECT_FALSE(m_pScenario->LoadNavigationData(file)) << szSource;
        EXPECT_TRUE(m_pScenario->GetNavigationPoints().IsEmpty()) << szSource;
    }
    // The sources above were read from memory. Loading by path needs the scratch folder, and the
    // object must live until the last read.
    CScratchFiles files;
    EXPECT_FALSE(m_pScenario->LoadNavigationGraph("missing.bgph"));
    files.Put("RoomA.bgph", RecordBytes("i 2\nfff 0 0 0\nfff 1 0 0\ni 0\ni 0\n"));
    // Two points without links make a valid graph, so isolated points are no damage.
    EXPECT_TRUE(m_pScenario->LoadNavigationGraph("RoomA.bgph"));
    EXPECT_EQ(m_pScenario->GetNavigationPoints().GetCount(), 2);
}

// --- Entity list ---

TEST_F(LevelFiles, EntityListsKeepEachNameOnce) {
    CScratchFiles files;
    files.Put("RoomA.bqvel", RecordBytes("i 3  s Bat s Bat s Ghost\n"
                                         "i 2  s Ghost s Knight\n"));
    TEntityListNames pool, animSets;
    pool.PushBack(CRntString("Old"));
    // The first list of the file goes to the pool names and the second to the animation sets.
    // Names are made unique within each list but not across them, so "Ghost" ends up in both.
    ASSERT_TRUE(ReadEntityListFile(pool, animSets, "RoomA.bqvel"));
    // "Old" is gone: the reader clears the lists it is given before it fills them.
    EXPECT_EQ(Names(pool), (std::vector<std::string>{"Bat", "Ghost"}));
    EXPECT_EQ(Names(animSets), (std::vector<std::string>{"Ghost", "Knight"}));

    // A missing file clears both lists too, so exclusions from an earlier level cannot linger.
    EXPECT_FALSE(ReadEntityListFile(pool, animSets, "missing.bqvel"));
    EXPECT_TRUE(pool.IsEmpty() && animSets.IsEmpty());

    // A name cut off by the end of the data keeps those before it.
    std::vector<uint8_t> cut = RecordBytes("i 2  s Bat s Ghost\n");
    // Dropping the last byte damages "Ghost" and leaves the count and "Bat" whole. Unlike the
    // navigation graph, the entity list keeps what was read before the damage, though the result
    // is false.
    cut.pop_back();
    base::file::CRntFile file = StreamOf(cut);
    EXPECT_FALSE(ReadEntityListData(file, pool, animSets));
    EXPECT_EQ(Names(pool), (std::vector<std::string>{"Bat"}));
    base::file::CRntFile huge = StreamOf(RecordBytes("i 2000000000\n"));
    // The count far exceeds the data, so it is refused before a name is read, and "Bat" from the
    // read above is cleared.
    EXPECT_FALSE(ReadEntityListData(huge, pool, animSets));
    EXPECT_TRUE(pool.IsEmpty());
}

// --- Sound file ---

const char* const kSoundSource =
    "header BQVND001\n"
    "i 3  s Ambience s Birds s Ambience\n"
    "i 1\n"
    "sfffbfffssssffbff Drip 1 2 3  0 2.5 100 900  \"\" \"\" \"\" \"\"  0.5 1.25  1  2 3\n"
    "i 1\n"
    "sffffffffffsss Cave 10 0 0  200 100 50  0.5 1.5  0.75 1  CaveLoop \"\" CaveExit\n";

TEST_F(LevelFiles, SoundFileLoadsBanksAndMakesSoundEntities) {
    base::file::CRntFile file = StreamOf(RecordBytes(kSoundSource));
    ASSERT_TRUE(ReadSoundData(file, *m_pScenario));
    // A bank is loaded once for each mention, so "Ambience" is loaded twice. The unloads at the
    // end of this test have to match that.
    EXPECT_EQ(m_Banks.m_Calls, (std::vector<std::string>{"load Ambience", "load Birds", "load Ambience"}));
    ASSERT_EQ(m_pScenario->GetEntities().GetCount(), 2);

    CEntity* pDrip = m_pManager->FindEntity(CRntString("Drip"));
    // Falls back to the first entity of the scenario when the lookup by name gives none.
    // Positional sounds come before areas in the file, so that entity is "Drip".
    if (pDrip == nullptr) pDrip = m_pScenario->GetEntities().GetHead()->m_value;
    EXPECT_TRUE(pDrip->GetName() == "Drip");
    EXPECT_EQ(pDrip->GetPosition(), CVector3D(1, 2, 3));
    auto* pSound = CPositionalSoundComponent::From(pDrip->GetComponentByName("POSITIONALSOUND"));
    ASSERT_NE(pSound, nullptr);
    // The priority and the update period are not in the record; the reader sets them itself.
    EXPECT_EQ(pSound->GetPriority(), 1);
    EXPECT_FLOAT_EQ(pSound->GetUpdatePeriod(), 0.05f);
    auto* pScript = pDrip->GetComponent<CTestPositionalScript>(CRntString("POSITIONALSOUNDSCRIPT"));
    ASSERT_NE(pScript, nullptr);
    EXPECT_FLOAT_EQ(pScript->GetUpdatePeriod(), -1.0f);
    // After the position the record holds "0 2.5 100 900": the loop flag, the launch period, and
    // the near and far distances.
    EXPECT_FALSE(pSound->IsLoop());
    EXPECT_EQ(pSound->GetLaunchPeriod(), 2.5f);
    EXPECT_EQ(pSound->GetNearDistance(), 100.0f);
    EXPECT_EQ(pSound->GetFarDistance(), 900.0f);
    // Four empty names: nothing to play.
    for (int32_t i = 0; i < CPositionalSoundComponent::kSoundCount; ++i) EXPECT_TRUE(pSound->GetSound(i).IsEmpty());
    // With all four names empty there is nothing to choose from, and the answer is the constant
    // kNoSound and not a slot number.
    EXPECT_TRUE(pSound->ChooseSound() == CPositionalSoundComponent::kNoSound);
    EXPECT_EQ(pSound->GetVolume(), 0.5f);
    EXPECT_EQ(pSound->GetPitch(), 1.25f);
    EXPECT_TRUE(pSound->IsEnabled());

    // Entities keep the order of the file, so the area sound comes second.
    CEntity* pCave = m_pScenario->GetEntities().GetNodeAt(1)->m_value;
    EXPECT_TRUE(pCave->GetName() == "Cave");
    auto* pArea = CAreaSoundComponent::From(pCave->GetComponentByName("TRIGGER"));
    ASSERT_NE(pArea, nullptr);
    EXPECT_FLOAT_EQ(pArea->GetUpdatePeriod(), 0.1f);
    // The record goes on after the position with "200 100 50" for the dimensions, "0.5 1.5" for
    // the fade times, and "0.75 1" for volume and pitch.
    EXPECT_EQ(pArea->GetDimensions(), CVector3D(200, 100, 50));
    EXPECT_EQ(pArea->GetFadeInTime(), 0.5f);
    EXPECT_EQ(pArea->GetFadeOutTime(), 1.5f);
    EXPECT_EQ(pArea->GetVolume(), 0.75f);
    EXPECT_EQ(pArea->GetPitch(), 1.0f);
    // No enter sound: the loop is still given.
    EXPECT_TRUE(pArea->GetLoopSound() == "CaveLoop");
    EXPECT_TRUE(pArea->GetEnterSound().IsEmpty());
    EXPECT_TRUE(pArea->GetExitSound() == "CaveExit");
    EXPECT_TRUE(pArea->IsEnabled());
    EXPECT_TRUE(pArea->IsTriggerEnabled());

    // Deleting the scenario unloads every bank as often as it was loaded.
    m_Banks.m_Calls.clear();
    // Deletes the scenario and its entities, so this has to stay the last step: m_pScenario, pDrip
    // and pCave must not be used afterwards. TearDown does not touch them.
    m_pManager->SetScenario(nullptr);
    EXPECT_EQ(m_Banks.m_Calls, (std::vector<std::string>{"unload Ambience", "unload Birds", "unload Ambience"}));
}

TEST_F(LevelFiles, SoundEntitiesWithoutRegisteredComponentsStayRegistered) {
    // Empties the registry that SetUp filled, so none of the component classes can be made by
    // name.
    ShutdownTypeRegistry();
    base::file::CRntFile file = StreamOf(RecordBytes(kSoundSource));
    ASSERT_TRUE(ReadSoundData(file, *m_pScenario));
    ASSERT_EQ(m_pScenario->GetEntities().GetCount(), 2);
    // The entities are still made and registered, but without components. Code that walks the
    // scenario's entities cannot take a sound component for granted.
    for (CEntity* pEntity : m_pScenario->GetEntities()) EXPECT_TRUE(pEntity->GetComponents().IsEmpty());
}

TEST_F(LevelFiles, DamagedSoundFilesStopInsideTheData) {
    std::vector<uint8_t> bytes = RecordBytes(kSoundSource);
    // Cut inside the area record: the banks and the positional sound stay.
    bytes.resize(bytes.size() - 6);
    base::file::CRntFile cut = StreamOf(bytes);
    // The last field is "CaveExit" with eight letters, so losing six bytes cuts into that name.
    // The area is not added, and "Drip", which was read before it, stays.
    EXPECT_FALSE(ReadSoundData(cut, *m_pScenario));
    EXPECT_EQ(m_pScenario->GetEntities().GetCount(), 1);
    base::file::CRntFile huge = StreamOf(RecordBytes("header BQVND001\ni 0\ni 99999999\n"));
    // The bank list is empty and the count of positional sounds is far more than the data holds,
    // so nothing is added.
    EXPECT_FALSE(ReadSoundData(huge, *m_pScenario));
    base::file::CRntFile headerOnly = StreamOf(RecordBytes("header BQVND001\n"));
    // A header with nothing after it counts as an empty file, not as a damaged one.
    EXPECT_TRUE(ReadSoundData(headerOnly, *m_pScenario));
    EXPECT_FALSE(ReadSoundFile("missing.bqvnd"));
    // Still just "Drip": reading sound data neither clears the scenario's entities nor, in these
    // cases, adds any.
    EXPECT_EQ(m_pScenario->GetEntities().GetCount(), 1);
    // A whole file whose tag lost its first bytes is refused (the level load names it).
    std::vector<uint8_t> untagged = RecordBytes("header BQVND001\n");
    // Changes four of the eight tag bytes and keeps the length, so the tag is the sole difference
    // from the file that is accepted below.
    for (size_t i = 0; i < 4; ++i) untagged[i] ^= 0xA5;
    CScratchFiles files;
    files.Put("untagged.bqvnd", untagged);
    EXPECT_FALSE(ReadSoundFile("untagged.bqvnd"));
    files.Put("tagged.bqvnd", RecordBytes("header BQVND001\n"));
    EXPECT_TRUE(ReadSoundFile("tagged.bqvnd"));
}

// --- Logic file ---

// A logic file: header values, two landmarks, a path of two sub-paths, two cameras of
// one name and one of another, then the entity sections.
std::string LogicSource(const std::string& sections) {
    // The text ends with the entity sections passed in, so a case can swap them without repeating
    // the rest. The first Cam01 counts from 1 to 7 through position, target and switch value, so
    // that swapped fields would show up.
    return "header BQVLD001\n"
           "ffff 1 2 3 4\n"
           "i 2\n"
           "sffffff Start 0 0 0  190 180 -90\n"
           "sffffff Return 5 6 7  360 540 0\n"
           "i 1\n"
           "si Rail01 2\n"
           "i 3  fff 0 0 0  fff 10 0 0  fff 10 10 0\n"
           "i 1  fff 5 5 5\n"
           "i 3\n"
           "sfffffffbfffffbffffsffb Cam01 1 2 3 4 5 6 7 1 8 9 10 11 12 1 0.25 0.5 0.1 0.2 RAIL 3 4 0\n"
           "sfffffffbfffffbffffsffb Cam01 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 0.8 0.5 \"\" 13 13 1\n"
           "sfffffffbfffffbffffsffb Cam02 0 0 0 0 0 0 9 0 0 0 0 0 0 0 1 1 0.8 0.5 FREE 13 13 1\n" +
           sections;
}

// Sixteen empty sections.
std::string EmptySections() {
    std::string s;
    // An empty section is just a count of 0. The number of sections comes from the reader's own
    // constant, so the source follows if that constant changes.
    for (int i = 0; i < kLogicEntitySections; ++i) s += "i 0\n";
    return s;
}

TEST_F(LevelFiles, LogicFileRecords) {
    base::file::CRntFile file = StreamOf(RecordBytes(LogicSource(EmptySections())));
    ASSERT_TRUE(ReadLogicData(file, *m_pScenario));
    const float* pHeader = m_pScenario->GetLogicHeader();
    EXPECT_EQ(pHeader[0], 1.0f);
    EXPECT_EQ(pHeader[3], 4.0f);

    SLandmark* pStart = m_pScenario->FindLandmark(CRntString("Start"));
    ASSERT_NE(pStart, nullptr);
    // The angles are turned into radians and wrapped into one turn: 190 - 360 = -170 degrees,
    // which is about -2.967.
    EXPECT_NEAR(pStart->m_vRotation.x, -2.967f, 1e-3f);  // 190 degrees
    EXPECT_FLOAT_EQ(pStart->m_vRotation.y, 3.1415927f);  // 180 keeps pi
    EXPECT_NEAR(pStart->m_vRotation.z, -1.5707964f, 1e-5f);
    SLandmark* pReturn = m_pScenario->FindLandmark(CRntString("Return"));
    ASSERT_NE(pReturn, nullptr);
    EXPECT_EQ(pReturn->m_vPosition, CVector3D(5, 6, 7));
    // 360 degrees wraps to 0, and 540 - 360 = 180 gives pi.
    EXPECT_NEAR(pReturn->m_vRotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(pReturn->m_vRotation.y, 3.1415927f, 1e-5f);

    SLogicPath* pPath = m_pScenario->FindLogicPath(CRntString("Rail01"));
    ASSERT_NE(pPath, nullptr);
    ASSERT_EQ(pPath->m_SubPaths.GetCount(), 2u);
    // The sub-paths and their nodes keep the file's order, so index 2 is the third point, (10, 10,
    // 0).
    ASSERT_EQ(pPath->m_SubPaths[0]->m_Nodes.GetCount(), 3u);
    EXPECT_EQ(pPath->m_SubPaths[0]->m_Nodes[2].m_vPoint, CVector3D(10, 10, 0));
    EXPECT_EQ(pPath->m_SubPaths[1]->m_Nodes[0].m_vPoint, CVector3D(5, 5, 5));

    // Of two cameras of one name the later is found; its empty controller means "DYNAMIC".
    SLogicCamera* pCam = m_pScenario->FindLogicCamera(CRntString("Cam01"));
    ASSERT_NE(pCam, nullptr);
    // The name is stored empty, as read. Code that uses it has to treat the empty name as the
    // default controller.
    EXPECT_TRUE(pCam->m_sController.IsEmpty());
    // The first Cam01 stands at (1, 2, 3), so the zero position shows that the later one was
    // found.
    EXPECT_EQ(pCam->m_vPosition, CVector3D(0, 0, 0));
    SLogicCamera* pCam2 = m_pScenario->FindLogicCamera(CRntString("Cam02"));
    ASSERT_NE(pCam2, nullptr);
    EXPECT_TRUE(pCam2->m_sController == "FREE");
    EXPECT_EQ(pCam2->m_fSwitchValue, 9.0f);
}

TEST_F(LevelFiles, HugeLandmarkAnglesStillWrapIntoTheHalfOpenTurn) {
    const std::string source =
        "header BQVLD001\nffff 0 0 0 0\ni 2\n"
        "sffffff Far 0 0 0  1e30 -3e38 3.4e38\n"
        "sffffff Near 0 0 0  36000090 -7199820 540\n"
        "i 0\ni 0\n" +
        EmptySections();
    base::file::CRntFile file = StreamOf(RecordBytes(source));
    // Taking off one turn at a time would not end for 1e30, because 360 is too small to change a
    // float of that size. The wrap has to work in one step and still give a finite angle.
    ASSERT_TRUE(ReadLogicData(file, *m_pScenario));
    for (const char* pName : {"Far", "Near"}) {
        SLandmark* pLandmark = m_pScenario->FindLandmark(CRntString(pName));
        ASSERT_NE(pLandmark, nullptr);
        for (float a : {pLandmark->m_vRotation.x, pLandmark->m_vRotation.y, pLandmark->m_vRotation.z}) {
            // The range leaves out -pi and includes pi, so a half turn has a single form. For
            // example, -7199820 degrees is 20000 turns back plus 180 and has to come out as pi.
            EXPECT_GT(a, -3.1415927f) << pName;
            EXPECT_LE(a, 3.1415927f) << pName;
        }
    }
    // A turn of whole circles plus 540 degrees is pi, as 180 is.
    EXPECT_FLOAT_EQ(m_pScenario->FindLandmark(CRntString("Near"))->m_vRotation.z, 3.1415927f);
}

TEST_F(LevelFiles, LogicCameraFieldsInFileOrder) {
    base::file::CRntFile file = StreamOf(RecordBytes(LogicSource(EmptySections())));
    ASSERT_TRUE(ReadLogicData(file, *m_pScenario));
    // Rename the later Cam01 away to reach the first.
    ASSERT_TRUE(m_pScenario->RenameLogicCamera(CRntString("Cam01"), CRntString("Later")));
    // Both cameras were kept, and a lookup gives the later one. Once that one has another name,
    // the same lookup reaches the first.
    SLogicCamera* p = m_pScenario->FindLogicCamera(CRntString("Cam01"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_vPosition, CVector3D(1, 2, 3));
    EXPECT_EQ(p->m_vTarget, CVector3D(4, 5, 6));
    EXPECT_EQ(p->m_fSwitchValue, 7.0f);
    EXPECT_TRUE(p->m_bFixed);
    // The five floats after the fixed flag are 8 to 12. The first is the extra Z distance and the
    // last the vertical offset, so both ends of the group are checked.
    EXPECT_EQ(p->m_fExtraZDistance, 8.0f);
    EXPECT_EQ(p->m_fVerticalPOVOffset, 12.0f);
    EXPECT_TRUE(p->m_bRelativeToDirection);
    EXPECT_EQ(p->m_fParamsBlend, 0.25f);
    EXPECT_EQ(p->m_fDefaultBlend, 0.5f);
    EXPECT_FLOAT_EQ(p->m_fSafeZoneX, 0.1f);
    EXPECT_FLOAT_EQ(p->m_fSafeZoneY, 0.2f);
    EXPECT_TRUE(p->m_sController == "RAIL");
    // The values 3, 4 and false differ from the defaults 13 and true, so they must have come from
    // the file.
    EXPECT_EQ(p->m_fTrackLookAngleX, 3.0f);
    EXPECT_EQ(p->m_fTrackLookAngleY, 4.0f);
    EXPECT_FALSE(p->m_bLookDownOnJump);
}

TEST_F(LevelFiles, ACameraCutOffKeepsItsDefaults) {
    const std::vector<uint8_t> bytes = RecordBytes(
        "header BQVLD001\nffff 0 0 0 0\ni 0\ni 0\n"
        "i 1\nsfffffffb Short 1 2 3 4 5 6 7 1\n");
    base::file::CRntFile file = StreamOf(bytes);
    // The record ends right after the fixed flag. The read fails, yet the camera is registered
    // with the fields read so far, so a false result does not mean that the scenario is unchanged.
    EXPECT_FALSE(ReadLogicData(file, *m_pScenario));
    SLogicCamera* p = m_pScenario->FindLogicCamera(CRntString("Short"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_bFixed);
    EXPECT_EQ(p->m_fSwitchValue, 7.0f);
    // From here on the fields were not in the data and show the defaults a camera starts with.
    EXPECT_EQ(p->m_fParamsBlend, 1.0f);
    EXPECT_EQ(p->m_fDefaultBlend, 1.0f);
    EXPECT_FLOAT_EQ(p->m_fSafeZoneX, 0.8f);
    EXPECT_FLOAT_EQ(p->m_fSafeZoneY, 0.5f);
    EXPECT_EQ(p->m_fTrackLookAngleX, 13.0f);
    EXPECT_TRUE(p->m_bLookDownOnJump);
}

TEST_F(LevelFiles, DamagedLogicFilesStopInsideTheData) {
    const char* kSources[] = {
        "header BQVLD001\nffff 0 0 0 0\ni 5000000\n",                  // landmarks
        "header BQVLD001\nffff 0 0 0 0\ni 0\ni 1\nsi P 70000000\n",    // sub-paths
        "header BQVLD001\nffff 0 0 0 0\ni 0\ni 1\nsi P 1\ni 9999\n",   // nodes
        "header BQVLD001\nffff 0 0 0 0\ni 0\ni 0\ni 0\ni 90000000\n",  // placed entities
        "header BQVLD001\nff 0 0\n",                                   // logic header
    };
    for (const char* szSource : kSources) {
        base::file::CRntFile file = StreamOf(RecordBytes(szSource));
        // Each source breaks off at a different level of the file, with a count too large for the
        // data or, in the last one, two of the four header floats missing. The header values alone
        // do not make a file valid.
        EXPECT_FALSE(ReadLogicData(file, *m_pScenario)) << szSource;
    }
    // A path is not registered until its sub-paths have been read, so "P" is not found after
    // either of its two damaged sources. A camera that is cut off behaves differently and stays.
    EXPECT_EQ(m_pScenario->FindLogicPath(CRntString("P")), nullptr);
    // An entity whose class gives none: its record (placement and messages, with an
    // unknown parameter code that reads nothing more) is read and skipped.
    std::string sections =
        "i 2\n"
        "ss Ghost01 NoSuchClass  ffffff 1 2 3 0 0 0\n"
        "i 1  ssi \"\" SetLife 3  i 99  i 102 f 2.5  i 115 s Text\n"
        "ss Ghost02 NoSuchClass  ffffff 1 2 3 0 0 0  i 0\n";
    // Starts at 1 because the two entities above fill the first section.
    for (int i = 1; i < kLogicEntitySections; ++i) sections += "i 0\n";
    base::file::CRntFile file = StreamOf(RecordBytes(LogicSource(sections)));
    // An unknown class is no error. The message of Ghost01 has three parameters: code 99 has no
    // value after it, 102 is followed by a float and 115 by a string. Ghost02 comes after them and
    // would be misread if one of these were skipped with the wrong length.
    EXPECT_TRUE(ReadLogicData(file, *m_pScenario));
    EXPECT_TRUE(m_pScenario->GetEntities().IsEmpty());
    // The cursor stands exactly at the end, which shows that the skipped records were read at
    // their full length and that all the sections after them lined up.
    EXPECT_EQ(file.GetCursor(), file.GetSize());
    EXPECT_FALSE(ReadLogicFile("missing.bqvld"));
}

}  // namespace
