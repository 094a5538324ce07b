// The pieces of the program entry that run in-process: the command line, the
// settings paths from the documents folder and the Steam id, and the screen
// sizes at application start. The whole program runs in the duskmere_* tests.
#include "app/main/GameMain.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game/GameInit.h"
#include "base/mem/Memory.h"
#include "platform/profile/DocumentsFolder.h"
#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/settings/SettingsPaths.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "window/ScreenSizes.h"
#include "window/WindowLayer.h"

namespace {

using base::sys::win::steamworks::CSteamManager;

// Takes the filter and drops it, so starting Steam in these tests puts no crash filter into the
// test process.
void IgnoreCrashFilter(CSteamManager::TCrashFilter) {}

TEST(GameMainTest, SafeModeOnlyFromTheExactFirstArgument) {
    // The arguments are listed without the closing null; the loop below adds it.
    struct SCase {
        std::vector<const char*> args;
        bool bSafe;
    };
    const SCase cases[] = {
        {{"duskmere", "-safemode"}, true},
        {{"duskmere", "-safemode", "x"}, true},
        {{"duskmere"}, false},
        {{"duskmere", "x", "-safemode"}, false},  // second argument
        {{"duskmere", "-SafeMode"}, false},       // letter case counts
        {{"duskmere", "-SAFEMODE"}, false},
        {{"duskmere", "-safemode "}, false},
        {{"duskmere", "safemode"}, false},
    };
    for (const SCase& c : cases) {
        // A fresh argv is built for each case, since the function takes char* entries. The closing
        // null is not counted: {"duskmere", "-safemode"} gives argc 2 and an array of three
        // entries.
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        EXPECT_EQ(IsSafeModeCommandLine(static_cast<int>(c.args.size()), argv.data()), c.bSafe)
            << c.args.back() << " of " << c.args.size();
    }
    // With no arguments there is not even an array, so the answer must come from the count before
    // argv is read.
    EXPECT_FALSE(IsSafeModeCommandLine(0, nullptr));
}

// The Steam service, the clock, the documents folder and the paths outlive a single test, so they
// are put back after each one.
class SettingsPathsFromSteamTest : public ::testing::Test {
protected:
    void SetUp() override {
        steam::CLocalSteamService::Get().Reset();
        win32::SetTestClock(100000);
        CSteamManager::SetCrashFilterInstaller(&IgnoreCrashFilter);
    }
    void TearDown() override {
        // Steam stops first, while the service and the test clock it was started with are still in
        // place.
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        steam::CLocalSteamService::Get().Reset();
        win32::UseRealClock();
        win32::SetDocumentsFolderOverride(nullptr);
        ClearSettingsPaths();
    }
};

TEST_F(SettingsPathsFromSteamTest, FolderOfTheSignedInUser) {
    // The id is set before Steam starts and comes back in decimal as the last folder of the path.
    steam::CLocalSteamService::Get().SetUserId(76561198000000042ull);
    ASSERT_TRUE(SteamStart());
    win32::SetDocumentsFolderOverride("/home/u/Documents");
    ASSERT_TRUE(InitSettingsPaths());
    EXPECT_STREQ(GetSettingsFolder(), "/home/u/Documents/Tollwick/Orlendrim Duskmere Glasswyrd HD/76561198000000042/");
    EXPECT_STREQ(GetScreenSettingsPath(),
                 "/home/u/Documents/Tollwick/Orlendrim Duskmere Glasswyrd HD/76561198000000042/l_config.ini");
    EXPECT_STREQ(GetKeyboardSettingsPath(),
                 "/home/u/Documents/Tollwick/Orlendrim Duskmere Glasswyrd HD/76561198000000042/s_config.ini");
}

TEST_F(SettingsPathsFromSteamTest, NoDocumentsFolderLeavesThePathsEmpty) {
    ASSERT_TRUE(SteamStart());
    // Fills the paths first, so the empty strings below show that the failed call cleared them,
    // not that they were never set.
    ASSERT_TRUE(BuildSettingsPaths("/old", 1));
    win32::SetDocumentsFolderOverride("");
    EXPECT_FALSE(InitSettingsPaths());
    EXPECT_STREQ(GetSettingsFolder(), "");
    EXPECT_STREQ(GetScreenSettingsPath(), "");
}

TEST(GameMainTest, CreateApplicationReplacesStaleScreenSizes) {
    base::mem::InstallGlobalAllocator();
    win32::ResetWindowStandIn();
    ResetWindowLayer();
    // All four values differ from those expected below, so a size left over from here would fail
    // the test.
    SetScreenSizes(1800, 1080, 1920, 1080);
    CreateApplication();
    // The sizes start at zero; the engine's device then publishes its back buffer's (1280 x 720).
    EXPECT_EQ(GetOutputWidth(), 1280u);
    EXPECT_EQ(GetOutputHeight(), 720u);
    // The area is narrower than the output: 1200 x 720 is 5:3, while 1280 x 720 is 16:9.
    EXPECT_EQ(GetAreaWidth(), 1200u);
    EXPECT_EQ(GetAreaHeight(), 720u);
    EXPECT_NE(GetMainWindow(), nullptr);
    // The game shuts down before the window layer it ran on is reset.
    ShutdownGame();
    ResetWindowLayer();
}

}  // namespace
