// Loading a blackboard from its package files or its own file through the file manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BlackboardTestSupport.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"

using base::file::CDeviceWin;
using base::file::CFileManager;
using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;

namespace {

// Each test works in a scratch directory named after itself, and a device rooted there is the
// default for reading. The board's name "Game" and extension ".BQVSV" lead to the file the tests
// write as game.bqvsv; package files are named after their package in the same way.
class BlackboardFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        // Files left by an aborted run would be found by the loads that expect a missing file, so
        // the directory is emptied first.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        m_pManager = CFileManager::GetInstance();
        m_pDevice =
            base::mem::New<CDeviceWin>(base::mem::E_ALLOC_APP, CStrId("savedata"), (m_root.string() + "/").c_str());
        m_pManager->AddDevice(m_pDevice->GetName(), m_pDevice);
        m_pManager->SetDefaultReadDevice(CStrId("savedata"));
        m_board.m_sFileExtension = ".BQVSV";
        m_board.m_sFileName = "Game";
    }
    void TearDown() override {
        // The devices are removed while the manager still exists, and the directory goes last,
        // when no device is rooted in it.
        m_pManager->RemoveAllDevices();  // destroys the device
        CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
    }

    // Writes a blackboard stream of sections named with one integer "v" each.
    void PutFile(const std::string& name, std::initializer_list<std::pair<const char*, int32_t>> sections) {
        // The content comes from a real Save, so it is valid by construction; damaged files go
        // through PutBytes instead.
        CBlackboard source;
        for (const auto& s : sections) source.GetSection(s.first)->SetInt("v", s.second);
        CRntFile stream;
        source.Save(stream);
        PutBytes(name, bbtest::Bytes(stream));
    }
    void PutBytes(const std::string& name, const std::string& bytes) {
        // Binary mode stops Windows from turning a 0x0A byte into two. The temporary stream closes
        // at the end of the statement, so the file is complete before a load.
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    int32_t ValueOf(const char* pSection) {
        // Find is used because GetSection would create a missing section and so change the board
        // under test. A missing section and a missing "v" both answer -1.
        CBlackboard::TSectionTable::SElement* e = m_board.GetSections().Find(CRntString(pSection));
        int32_t iValue = -1;
        if (e != nullptr) e->m_value->GetInt("v", iValue);
        return iValue;
    }
    static CBlackboard::TNameList Names(std::initializer_list<const char*> texts) {
        CBlackboard::TNameList list;
        for (const char* p : texts) list.PushBack(CRntString(p));
        return list;
    }

    std::filesystem::path m_root;
    CFileManager* m_pManager = nullptr;
    CDeviceWin* m_pDevice = nullptr;
    CBlackboard m_board;
};

}  // namespace

TEST_F(BlackboardFiles, OwnFileWithoutPackages) {
    EXPECT_FALSE(m_board.LoadFiles());
    PutFile("game.bqvsv", {{"GAME", 4}});
    // A load from the own file replaces the board: this section is gone afterwards and the count
    // is 1.
    m_board.GetSection("Stale");
    EXPECT_TRUE(m_board.LoadFiles());
    EXPECT_EQ(m_board.GetSections().GetCount(), 1);
    EXPECT_EQ(ValueOf("GAME"), 4);
}

TEST_F(BlackboardFiles, PackageFilesLoadInOrderAndMissingOnesAreSkipped) {
    m_board.AddPackage("Slot0", Names({"A"}));
    m_board.AddPackage("Slot1", Names({"B"}));
    m_board.AddPackage("Slot2", Names({"C"}));
    PutFile("slot0.bqvsv", {{"A", 1}});
    PutFile("slot2.bqvsv", {{"C", 3}});
    PutFile("game.bqvsv", {{"Own", 9}});
    EXPECT_TRUE(m_board.LoadFiles());
    EXPECT_EQ(ValueOf("A"), 1);
    EXPECT_EQ(ValueOf("C"), 3);
    // Once a package file has loaded, the own file is not read, although it exists.
    EXPECT_EQ(ValueOf("Own"), -1);
    EXPECT_EQ(m_board.GetSections().Find(CRntString("C"))->m_value->GetPackage(),
              m_board.GetPackages().GetTail()->m_value);
}

TEST_F(BlackboardFiles, NoPackageFileFallsBackToOwnFile) {
    m_board.AddPackage("Slot0", Names({"A"}));
    EXPECT_FALSE(m_board.LoadFiles());
    PutFile("game.bqvsv", {{"A", 5}});
    EXPECT_TRUE(m_board.LoadFiles());
    EXPECT_EQ(ValueOf("A"), 5);
}

TEST_F(BlackboardFiles, BadPackageFileFailsAndStopsTheLoad) {
    m_board.AddPackage("Slot0", Names({"A"}));
    m_board.AddPackage("Slot1", Names({"B"}));
    m_board.AddPackage("Slot2", Names({"C"}));
    PutFile("slot0.bqvsv", {{"A", 1}});
    CRntFile good;
    CBlackboard source;
    source.GetSection("B")->SetInt("v", 2);
    source.Save(good);
    std::string bytes = bbtest::Bytes(good);
    // The record ends with the four bytes of the integer 2, so the cut leaves only half of it.
    PutBytes("slot1.bqvsv", bytes.substr(0, bytes.size() - 2));
    PutFile("slot2.bqvsv", {{"C", 3}});
    EXPECT_FALSE(m_board.LoadFiles());
    // The load is not rolled back: Slot0 was read before the bad file and stays, while Slot2 is
    // not reached.
    EXPECT_EQ(ValueOf("A"), 1);
    EXPECT_EQ(ValueOf("C"), -1);
}
