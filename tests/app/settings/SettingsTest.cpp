// Settings paths, and the screen and graphics sections of "l_config.ini".
#include "services/settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SettingsFixture.h"
#include "base/log/Log.h"
#include "engine/facade/Engine.h"
#include "platform/profile/ProfileFile.h"
#include "services/settings/SettingsPaths.h"
#include "services/system/IGameFlowServices.h"
#include "tests/engine/scene/manager/SceneManagerTestServices.h"

namespace {

// The folder name is the 64-bit user id printed as a signed number. 2^64 - 1 becomes -1, and 2^63
// becomes the lowest signed value, which takes 19 digits and a minus sign, 20 characters in all.
TEST(SettingsPathsTest, BuildsOneFolderPerUser) {
    struct SCase {
        uint64_t uId;
        const char* szId;
    };
    const SCase cases[] = {
        {76561198000000001ull, "76561198000000001"},
        {0, "0"},
        {18446744073709551615ull, "-1"},                   // the id prints signed
        {9223372036854775808ull, "-9223372036854775808"},  // the longest decimal form
    };
    for (const SCase& c : cases) {
        // No clear comes between the rounds, so each build must fully replace the paths of the one
        // before.
        ASSERT_TRUE(BuildSettingsPaths("/home/u/Documents", c.uId));
        const std::string folder =
            std::string("/home/u/Documents/Tollwick/Orlendrim Duskmere Glasswyrd HD/") + c.szId + "/";
        EXPECT_EQ(GetSettingsFolder(), folder);
        EXPECT_EQ(GetKeyboardSettingsPath(), folder + "s_config.ini");
        EXPECT_EQ(GetScreenSettingsPath(), folder + "l_config.ini");
    }
    // The paths outlive a test, and a plain TEST has no fixture to clear them.
    ClearSettingsPaths();
}

// A good build comes first, so the empty folder after the null call shows that a refused build
// also drops the earlier paths instead of leaving them in force.
TEST(SettingsPathsTest, RefusesWhatDoesNotFit) {
    ASSERT_TRUE(BuildSettingsPaths("/d", 1));
    EXPECT_FALSE(BuildSettingsPaths(nullptr, 1));
    EXPECT_STREQ(GetSettingsFolder(), "");
    EXPECT_FALSE(BuildSettingsPaths("", 1));
    // The folder itself fits, its file paths would not: nothing is kept.
    const std::string docs(kSettingsPathSize - 50, 'd');
    // The fixed part, from the slash after the documents folder to the slash after the id "1", is
    // 44 characters. The folder is then 6 short of kSettingsPathSize, but a 12-character file name
    // takes it 6 past.
    EXPECT_FALSE(BuildSettingsPaths(docs.c_str(), 1));
    EXPECT_STREQ(GetSettingsFolder(), "");
    EXPECT_STREQ(GetKeyboardSettingsPath(), "");
    EXPECT_STREQ(GetScreenSettingsPath(), "");
}

using ScreenSettingsTest = SettingsFixture;

// Each case is the text of a file and the three values a load must give. A missing key has a
// default of its own: 0 for a size and true for full screen, so the "width=abc" case still expects
// full screen.
TEST_F(ScreenSettingsTest, ReadsTheScreenSection) {
    struct SCase {
        const char* szFile;  // null: no file
        int32_t iWidth, iHeight;
        bool bFullScreen;
    };
    const SCase cases[] = {
        {nullptr, 0, 0, true},
        {"[SCREEN]\nwidth=1280\nheight=720\nfullscreen=false\n", 1280, 720, false},
        {"[SCREEN]\nwidth=1920\nheight=1080\nfullscreen=true\n", 1920, 1080, true},
        {"[SCREEN]\nfullscreen=True\n", 0, 0, false},  // only the exact text "true" is true
        {"[SCREEN]\nfullscreen=TRUE\n", 0, 0, false},
        {"[SCREEN]\nwidth=abc\nheight=12px\n", 0, 12, true},  // read as atoi reads
        {"[SCREEN]\nwidth=99999999999\n", 2147483647, 0, true},
        // An editor's byte-order mark before the first section hides nothing.
        {"\xEF\xBB\xBF[SCREEN]\r\nwidth=1024\r\nheight=768\r\nfullscreen=false\r\n", 1024, 768, false},
    };
    for (const SCase& c : cases) {
        // The file of the previous round has to go, or the case without a file would read it.
        std::filesystem::remove(GetScreenSettingsPath());
        if (c.szFile != nullptr) Put(GetScreenSettingsPath(), c.szFile);
        // No case expects -5, and the flag starts as the opposite of the expected one, so a value
        // passes only if the load wrote it.
        g_iScreenWidth = -5;
        g_iScreenHeight = -5;
        g_bFullScreen = !c.bFullScreen;
        LoadScreenSettings();
        EXPECT_EQ(g_iScreenWidth, c.iWidth) << (c.szFile ? c.szFile : "no file");
        EXPECT_EQ(g_iScreenHeight, c.iHeight) << (c.szFile ? c.szFile : "no file");
        EXPECT_EQ(g_bFullScreen, c.bFullScreen) << (c.szFile ? c.szFile : "no file");
    }
}

// The bytes are compared whole, which fixes the key order and the CRLF line ends, and then the
// same file is read back.
TEST_F(ScreenSettingsTest, WritesTheScreenSection) {
    g_iScreenWidth = 640;
    g_iScreenHeight = 480;
    g_bFullScreen = false;
    SaveScreenSettings();
    EXPECT_EQ(Get(GetScreenSettingsPath()), "[SCREEN]\r\nwidth=640\r\nheight=480\r\nfullscreen=false\r\n");
    // Memory is changed after the save, so that 640 and false can only come back from the file.
    g_iScreenWidth = 0;
    g_bFullScreen = true;
    LoadScreenSettings();
    EXPECT_EQ(g_iScreenWidth, 640);
    EXPECT_FALSE(g_bFullScreen);
}

// FitScreenSizeToWindow works on the globals in place and returns true when it had to replace
// them.
TEST_F(ScreenSettingsTest, SizesNoWindowCanHaveFallBackToTheDefault) {
    struct SCase {
        int32_t iWidth, iHeight;
        bool bFallsBack;
    };
    // The limits are tested on both sides: 1 and kMaxWindowSide are kept, while kMaxWindowSide + 1
    // is not. One bad side replaces both, so 1280 x 2147483647 loses its good width too.
    const SCase cases[] = {
        {1920, 1080, false},
        {1, 1, false},
        {kMaxWindowSide, kMaxWindowSide, false},
        {0, 0, true},
        {2147483647, 720, true},
        {1280, 2147483647, true},
        {-1280, 720, true},
        {kMaxWindowSide + 1, 720, true},
        {INT32_MIN, INT32_MIN, true},
    };
    for (const SCase& c : cases) {
        g_iScreenWidth = c.iWidth;
        g_iScreenHeight = c.iHeight;
        EXPECT_EQ(FitScreenSizeToWindow(), c.bFallsBack) << c.iWidth << " x " << c.iHeight;
        EXPECT_EQ(g_iScreenWidth, c.bFallsBack ? kDefaultScreenWidth : c.iWidth) << c.iWidth << " x " << c.iHeight;
        EXPECT_EQ(g_iScreenHeight, c.bFallsBack ? kDefaultScreenHeight : c.iHeight) << c.iWidth << " x " << c.iHeight;
    }
}

// Lines the log received.
std::vector<std::string> g_logLines;
// Joins level, channel and text into one string, such as "error settings: section SCREEN ...",
// which is the form the tests search for. It is handed over as a plain function, so the lines go
// to a global and each test has to clear them first.
void RecordLog(base::log::ELevel eLevel, const char* szChannel, const char* szLine) {
    g_logLines.push_back(std::string(base::log::LevelName(eLevel)) + " " + szChannel + ": " + szLine);
}

TEST_F(ScreenSettingsTest, AFailedSaveIsReportedAndKeepsTheFile) {
    const std::string before = "[SCREEN]\r\nwidth=1920\r\nheight=1080\r\nfullscreen=true\r\n";
    Put(GetScreenSettingsPath(), before);
    g_logLines.clear();
    // SetSink returns the sink it replaces. It is put back before the assertions, because a
    // failing ASSERT leaves the test at once and would leave the recorder installed.
    const base::log::TLogSink pfnOld = base::log::SetSink(&RecordLog);
    g_iScreenWidth = 640;
    g_iScreenHeight = 480;
    for (win32::EProfileFailure eFailure : {win32::EProfileFailure::Write, win32::EProfileFailure::Rename}) {
        // The failure stays set over both saves of the round; it is not used up by the first one.
        win32::SetProfileFailure(eFailure);
        SaveScreenSettings();
        SaveGraphicsSettings();
    }
    // The failure setting is shared by the whole process, so a later test's saves would fail too
    // if it were not turned off here.
    win32::SetProfileFailure(win32::EProfileFailure::None);
    base::log::SetSink(pfnOld);
    EXPECT_EQ(Get(GetScreenSettingsPath()), before);
    ASSERT_EQ(g_logLines.size(), 4u);
    EXPECT_NE(g_logLines[0].find("error settings: section SCREEN could not be written to '"), std::string::npos)
        << g_logLines[0];
    EXPECT_NE(g_logLines[0].find("l_config.ini': No space left on device"), std::string::npos) << g_logLines[0];
    EXPECT_NE(g_logLines[1].find("section GRAPHICS"), std::string::npos) << g_logLines[1];
}

// A settings file the user made read-only is read, and left as it is with a
// warning rather than replaced.
TEST_F(ScreenSettingsTest, AReadOnlyFileIsLeftAloneWithAWarning) {
    const std::string before = "[SCREEN]\r\nwidth=1920\r\nheight=1080\r\nfullscreen=false\r\n";
    Put(GetScreenSettingsPath(), before);
    // The mode is replaced, not added to, so the owner's right to read is all that remains.
    std::filesystem::permissions(GetScreenSettingsPath(), std::filesystem::perms::owner_read);
    LoadScreenSettings();
    EXPECT_EQ(g_iScreenWidth, 1920);
    g_logLines.clear();
    const base::log::TLogSink pfnOld = base::log::SetSink(&RecordLog);
    // The width must differ from the 1920 in the file. A save with nothing to change leaves the
    // file alone anyway and would not show the read-only rule.
    g_iScreenWidth = 640;
    SaveScreenSettings();
    base::log::SetSink(pfnOld);
    EXPECT_EQ(Get(GetScreenSettingsPath()), before);
    ASSERT_EQ(g_logLines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the line.
    EXPECT_EQ(g_logLines[0].rfind("warn settings: '", 0), 0u) << g_logLines[0];
    EXPECT_NE(g_logLines[0].find("l_config.ini' is read-only: section SCREEN is not saved"), std::string::npos)
        << g_logLines[0];
}

// A save that changes nothing leaves the file itself in place; a change
// replaces it once with every key of the section.
TEST_F(ScreenSettingsTest, ASaveReplacesTheFileOnlyWhenSomethingChanged) {
    g_iScreenWidth = 1280;
    g_iScreenHeight = 720;
    g_bFullScreen = true;
    SaveScreenSettings();
    struct stat st = {};
    ASSERT_EQ(::stat(GetScreenSettingsPath(), &st), 0);
    // The inode number tells whether it is still the same file, which equal bytes could not. A new
    // file renamed over the old one has another number, since both exist at the moment of the
    // rename.
    const ino_t first = st.st_ino;
    SaveScreenSettings();
    ASSERT_EQ(::stat(GetScreenSettingsPath(), &st), 0);
    EXPECT_EQ(st.st_ino, first);
    // One value changes, yet the file checked at the end must hold all three keys.
    g_iScreenHeight = 800;
    SaveScreenSettings();
    ASSERT_EQ(::stat(GetScreenSettingsPath(), &st), 0);
    EXPECT_NE(st.st_ino, first);
    EXPECT_EQ(Get(GetScreenSettingsPath()), "[SCREEN]\r\nwidth=1280\r\nheight=800\r\nfullscreen=true\r\n");
}

// Without paths the load returns before touching the globals, so 123 stays. That differs from a
// path whose file is missing, where the width becomes 0.
TEST_F(ScreenSettingsTest, NoPathsReadsAndWritesNothing) {
    ClearSettingsPaths();
    g_iScreenWidth = 123;
    LoadScreenSettings();
    EXPECT_EQ(g_iScreenWidth, 123);
    SaveScreenSettings();
    SaveGraphicsSettings();
    // The folder is still empty, so the saves did not even create the user's settings folder.
    EXPECT_TRUE(std::filesystem::is_empty(m_docs));
}

// Scene-slot options the graphics settings set.
struct SOption {
    int iSlot;
    std::string sKey;
    float aValue[4];
};
std::vector<SOption> g_options;

// Copies four floats, so the caller's array must have at least that many.
void RecordOption(int iSlot, const char* szKey, const float* aValue) {
    g_options.push_back({iSlot, szKey, {aValue[0], aValue[1], aValue[2], aValue[3]}});
}

// Adds an engine to the settings folder, so that options applied by the settings can be seen in
// g_options. The callback is set in m_log before the engine is built over it, and TearDown removes
// the engine while m_log is still alive.
class GraphicsSettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        g_options.clear();
        // The engine over logging draw services: the options reach slot 0's.
        m_log.pfnOnOption = &RecordOption;
        CEngine::GetInstance()->InitWith(managertest::NewLoggingSceneManager(m_log));
    }
    void TearDown() override {
        RemoveEngine();
        SettingsFixture::TearDown();
    }
    // May run twice in one test, once in the body and again from TearDown. The instance is looked
    // up first, so Shutdown is skipped when the engine is already gone.
    static void RemoveEngine() {
        if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->Shutdown();
        CEngine::DestroyInstance();
    }
    managertest::SServiceLog m_log;
};

TEST_F(GraphicsSettingsTest, ReadsTheGraphicsSection) {
    struct SCase {
        const char* szFile;
        int32_t iBrightness;
        bool bMotionBlur, bAntialiasing;
    };
    // Missing keys give brightness 10 and both effects on. A negative brightness also reads as 10,
    // while 0 is a valid step and is kept.
    const SCase cases[] = {
        {nullptr, 10, true, true},
        {"[GRAPHICS]\nbrightness=-3\n", 10, true, true},  // negative: the default
        {"[GRAPHICS]\nbrightness=-1\n", 10, true, true},  // what safe mode writes
        {"[GRAPHICS]\nbrightness=0\nmotionblur=false\nmorphologicalantialising=False\n", 0, false, false},
        {"[GRAPHICS]\nbrightness=17\nmorphologicalantialiasing=false\n", 17, true, true},  // only the game's spelling
    };
    for (const SCase& c : cases) {
        std::filesystem::remove(GetScreenSettingsPath());
        if (c.szFile != nullptr) Put(GetScreenSettingsPath(), c.szFile);
        // Each load sends its options again, so without the clear the count of two would hold for
        // the first case only.
        g_options.clear();
        LoadGraphicsSettings();
        const char* szName = c.szFile ? c.szFile : "no file";
        EXPECT_EQ(g_GraphicsSettings.iBrightness, c.iBrightness) << szName;
        EXPECT_EQ(g_GraphicsSettings.bMotionBlur, c.bMotionBlur) << szName;
        EXPECT_EQ(g_GraphicsSettings.bAntialiasing, c.bAntialiasing) << szName;
        ASSERT_EQ(g_options.size(), 2u) << szName;
        EXPECT_EQ(g_options[0].sKey, "MOTION_BLUR_ENABLED");
        // A switch travels as the first of four floats, 1 for on and 0 for off. The other three
        // are expected to be zero.
        EXPECT_EQ(g_options[0].aValue[0], c.bMotionBlur ? 1.0f : 0.0f);
        EXPECT_EQ(g_options[1].sKey, "MLAA_ENABLED");
        EXPECT_EQ(g_options[1].aValue[0], c.bAntialiasing ? 1.0f : 0.0f);
        for (const SOption& o : g_options) {
            EXPECT_EQ(o.iSlot, 0);
            EXPECT_EQ(o.aValue[1] + o.aValue[2] + o.aValue[3], 0.0f);
        }
    }
}

// The game's brightness steps as the settings hand them over.
class CBrightnessRecorder final : public IGameFlowServices {
public:
    // Only the brightness call is overridden; the rest of the interface keeps its default
    // behaviour.
    void ApplySceneBrightness(int32_t iSlot, int32_t iStep) override { m_Applied.push_back({iSlot, iStep}); }
    std::vector<std::pair<int32_t, int32_t>> m_Applied;
};

// Loading 17 passes step 17 on for slot 0. Applying -1 afterwards must add no second entry, so the
// recorder ends with one pair.
TEST_F(GraphicsSettingsTest, TheSavedBrightnessIsAppliedAndANegativeOneOnlyStored) {
    CBrightnessRecorder recorder;
    SetGameFlowServices(&recorder);
    Put(GetScreenSettingsPath(), "[GRAPHICS]\nbrightness=17\n");
    LoadGraphicsSettings();
    SGraphicsSettings safe;
    safe.iBrightness = -1;
    ApplyGraphicsSettings(safe);
    // The recorder is a local of this test, so it is unregistered before it goes out of scope.
    SetGameFlowServices(nullptr);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 17}};
    EXPECT_EQ(recorder.m_Applied, expected);
}

// Follows the safe-mode values through a whole cycle: applied, saved beside an existing screen
// section, and loaded again.
TEST_F(GraphicsSettingsTest, SafeModeValuesWrittenThenReadBack) {
    g_iScreenWidth = 640;
    g_iScreenHeight = 480;
    g_bFullScreen = false;
    SaveScreenSettings();
    SGraphicsSettings safe;
    safe.iBrightness = -1;
    safe.bMotionBlur = false;
    safe.bAntialiasing = false;
    ApplyGraphicsSettings(safe);
    EXPECT_EQ(g_GraphicsSettings.iBrightness, -1);  // stored as given
    // This save must add its section after a blank line and leave the SCREEN section as it was.
    SaveGraphicsSettings();
    EXPECT_EQ(Get(GetScreenSettingsPath()),
              "[SCREEN]\r\nwidth=640\r\nheight=480\r\nfullscreen=false\r\n\r\n"
              "[GRAPHICS]\r\nbrightness=-1\r\nmotionblur=false\r\nmorphologicalantialising=false\r\n");

    LoadGraphicsSettings();  // the next normal start
    // The -1 in the file turns into 10 on load, while the two switches stay off, so only the
    // brightness recovers by itself.
    EXPECT_EQ(g_GraphicsSettings.iBrightness, 10);
    EXPECT_FALSE(g_GraphicsSettings.bMotionBlur);
    EXPECT_FALSE(g_GraphicsSettings.bAntialiasing);
}

// With the engine gone, applying must still store the values and must not create or call an engine
// to pass on options.
TEST_F(GraphicsSettingsTest, ApplyWithoutAnEngineOnlyStores) {
    RemoveEngine();
    SGraphicsSettings settings;
    settings.iBrightness = 4;
    settings.bMotionBlur = true;
    ApplyGraphicsSettings(settings);
    EXPECT_EQ(g_GraphicsSettings.iBrightness, 4);
    EXPECT_TRUE(g_GraphicsSettings.bMotionBlur);
    // The test never set this flag, so a fresh SGraphicsSettings is expected to have it off,
    // unlike a load without a file, which turns it on.
    EXPECT_FALSE(g_GraphicsSettings.bAntialiasing);
    EXPECT_TRUE(g_options.empty());
}

}  // namespace
