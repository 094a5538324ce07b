// The game's start-up and shut-down over a scratch program folder, the frames
// in between, and the file-error hook.
#include "app/game/GameInit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game/FileDevices.h"
#include "app/settings/Settings.h"
#include "app/system/FrameLoop.h"
#include "app/system/FrameTimer.h"
#include "app/system/SSystemSeams.h"
#include "app/system/WindowLayer.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/file/IBuffer.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "game/core/script/ScriptState.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "tools/pack/PackWriter.h"

namespace fs = std::filesystem;
using base::file::CFileManager;
using base::file::CPath;
using base::global::CStrId;

namespace {

class GameInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_previous = fs::current_path();
        m_dir = m_previous / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "program");
        m_settings = (m_dir / "settings").string() + "/";
        fs::current_path(m_dir / "program");
        win32::ResetWindowStandIn();
        ResetWindowLayer();
        ResetFrameLoop();
        SetSaveDataFolder(m_settings.c_str());
    }
    void TearDown() override {
        ShutdownGame();
        SetSaveDataFolder(nullptr);
        ResetWindowLayer();
        win32::ResetWindowStandIn();
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    // Writes "./data.pack" of the program folder with one entry.
    static void PutDataPack(const std::string& name, const std::string& bytes) {
        tools::pack::CPackWriter writer;
        ASSERT_TRUE(writer.AddEntry(name, bytes.data(), bytes.size()));
        ASSERT_TRUE(writer.Write("data.pack"));
    }
    // Reads a whole file through the file manager; "<none>" when it fails.
    static std::string Read(const char* szPath) {
        base::file::IBuffer* pBuffer = nullptr;
        if (!CFileManager::GetInstance()->ReadFile(CPath(szPath), &pBuffer, true, nullptr, 0, base::mem::E_ALLOC_FILE))
            return "<none>";
        std::string bytes(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize());
        base::mem::Delete(pBuffer);
        return bytes;
    }

    fs::path m_previous;
    fs::path m_dir;
    std::string m_settings;
};

TEST_F(GameInitTest, BringsUpTheSubsystemsThatExist) {
    PutDataPack("system/scripts/init.lc", "chunk");
    win32::SetTestClock(5000);
    InitGame();
    win32::UseRealClock();

    CFileManager* pFiles = CFileManager::GetInstancePtr();
    ASSERT_NE(pFiles, nullptr);
    auto* pRom = dynamic_cast<base::file::CDeviceWin*>(pFiles->GetDevice(CStrId(kRomDevice)));
    auto* pPackRom = dynamic_cast<base::file::CPackDeviceWin*>(pFiles->GetDevice(CStrId(kPackRomDevice)));
    auto* pPackStream = dynamic_cast<base::file::CPackDeviceWin*>(pFiles->GetDevice(CStrId(kPackStreamDevice)));
    auto* pSaveData = dynamic_cast<base::file::CDeviceWin*>(pFiles->GetDevice(CStrId(kSaveDataDevice)));
    ASSERT_NE(pRom, nullptr);
    ASSERT_NE(pPackRom, nullptr);
    ASSERT_NE(pPackStream, nullptr);
    ASSERT_NE(pSaveData, nullptr);
    EXPECT_EQ(std::string(pRom->GetRoot().GetText()), (m_dir / "program").string() + "/");
    EXPECT_STREQ(pPackRom->GetPath().CStr(), "./data.pack");
    EXPECT_STREQ(pPackStream->GetPath().CStr(), "./strmdata.pack");
    EXPECT_EQ(std::string(pSaveData->GetRoot().GetText()), m_settings);
    // Mounted at start-up: the pack that is there opens, the missing one stays closed.
    EXPECT_TRUE(pPackRom->IsMounted());
    EXPECT_FALSE(pPackStream->IsMounted());
    EXPECT_EQ(Read("packrom:system/scripts/init.lc"), "chunk");
    // Saves go to the settings folder (made by the save-data layer) by default.
    fs::create_directories(m_settings);
    EXPECT_EQ(pFiles->GetDefaultWriteDevice(), pSaveData);
    ASSERT_TRUE(pFiles->WriteFile(CPath("probe.txt"), "saved", 5));
    EXPECT_TRUE(fs::exists(fs::path(m_settings) / "probe.txt"));

    EXPECT_NE(base::global::CGlobalRntStringsMng::GetInstancePtr(), nullptr);
    base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr();
    ASSERT_NE(pResources, nullptr);
    ASSERT_EQ(pResources->GetSearchPaths().GetCount(), 1);
    EXPECT_STREQ(pResources->GetSearchPaths().GetHead()->m_value.CStr(), "maps/textures/");
    EXPECT_NE(g_pScriptState, nullptr);
    EXPECT_NE(g_SystemSeams.StepScriptCollector, nullptr);
    ASSERT_NE(CFrameTimer::PeekInstance(), nullptr);
    EXPECT_EQ(CFrameTimer::PeekInstance()->GetStartTick(), 5000u);
    EXPECT_EQ(CFrameTimer::PeekInstance()->GetCurrentTick(), 5000u);
    EXPECT_NE(GetMainWindow(), nullptr);
    EXPECT_EQ(WindowHooks.FrameHook, &RunFrame);
}

TEST_F(GameInitTest, ShutDownLeavesNothingBehind) {
    InitGame();
    ShutdownGame();
    EXPECT_EQ(CFileManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::global::CGlobalRntStringsMng::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::res::CResManager::GetInstancePtr(), nullptr);
    EXPECT_EQ(g_pScriptState, nullptr);
    EXPECT_EQ(g_SystemSeams.StepScriptCollector, nullptr);
    EXPECT_EQ(CFrameTimer::PeekInstance(), nullptr);
    EXPECT_EQ(win32::GetWindowCount(), 0u);
    EXPECT_EQ(WindowHooks.FrameHook, nullptr);

    // A second round starts from scratch.
    InitGame();
    EXPECT_NE(CFileManager::GetInstancePtr()->GetDevice(CStrId(kSaveDataDevice)), nullptr);
}

int g_iFrames = 0;
int CountingFrame() {
    ++g_iFrames;
    return RunFrame();
}

TEST_F(GameInitTest, RunsHeadlessFramesUntilTheWindowCloses) {
    InitGame();
    WindowHooks.FrameHook = &CountingFrame;
    g_iFrames = 0;
    win32::SetHeadlessFrameLimit(4);
    PumpMessages();
    EXPECT_EQ(g_iFrames, 4);
    EXPECT_EQ(win32::GetWindowCount(), 0u);
}

TEST_F(GameInitTest, AnIOErrorBeforeTheGuiEndsTheGame) {
    InitGame();
    CFileManager* pFiles = CFileManager::GetInstance();
    // A missing file is not an error.
    EXPECT_EQ(Read("rom:missing.txt"), "<none>");
    EXPECT_FALSE(IsQuitRequested());
    // A write that fails is: a folder stands where the file should go.
    fs::create_directories(fs::path(m_settings) / "blocked");
    EXPECT_FALSE(pFiles->WriteFile(CPath("savedata:blocked"), "x", 1));
    EXPECT_TRUE(IsQuitRequested());
    // The pump then ends before any frame.
    g_iFrames = 0;
    WindowHooks.FrameHook = &CountingFrame;
    PumpMessages();
    EXPECT_EQ(g_iFrames, 0);
}

TEST_F(GameInitTest, SaveDataRootDefaultsWithoutASettingsFolder) {
    SetSaveDataFolder("");
    EXPECT_STREQ(GetSaveDataFolder(), "./savedata/");
    SetSaveDataFolder(nullptr);
    EXPECT_STREQ(GetSaveDataFolder(), "./savedata/");
}

}  // namespace
