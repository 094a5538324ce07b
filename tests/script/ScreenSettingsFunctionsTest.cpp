// The screen, graphics and keyboard settings family from scripts: the display
// modes of a stand-in adapter, the screen table that changes only what
// differs, the graphics table's typed keys, the brightness default, the
// scene-slot guard, the brightness read from the file itself and the keyboard
// section written with the default keys.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/facade/Engine.h"
#include "platform/d3d9/TestControls.h"
#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/settings/IKeyboardBindings.h"
#include "services/settings/Settings.h"
#include "services/settings/SettingsPaths.h"
#include "tests/script/ScriptApiTestSupport.h"

namespace {

// Scripts write the graphics settings, the screen size and the full-screen flag straight into
// process-wide globals, so each test keeps their old values here and puts them back. Without that,
// a later test would start from whatever this one left.
class ScreenSettingsFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        m_OldGraphics = g_GraphicsSettings;
        m_iOldWidth = g_iScreenWidth;
        m_iOldHeight = g_iScreenHeight;
        m_bOldFullScreen = g_bFullScreen;
    }
    void TearDown() override {
        g_GraphicsSettings = m_OldGraphics;
        g_iScreenWidth = m_iOldWidth;
        g_iScreenHeight = m_iOldHeight;
        g_bFullScreen = m_bOldFullScreen;
        // The mode list, the engine and the settings paths outlive a test as well, so they are
        // reset along with the globals.
        d3d9::test::UseDefaultAdapterModes();
        CEngine::DestroyInstance();
        ClearSettingsPaths();
        ScriptApiTest::TearDown();
    }
    // The engine lists 640 x 480, 800 x 600 and 1024 x 768.
    static void UseThreeModes() {
        // The list has to be in place before the engine enumerates, because the engine's indexes
        // come from it: 0 is 640 x 480 and 2 is 1024 x 768.
        d3d9::test::SetAdapterModes({{640, 480, 60, d3d9::D3DFMT_X8R8G8B8},
                                     {800, 600, 60, d3d9::D3DFMT_X8R8G8B8},
                                     {1024, 768, 60, d3d9::D3DFMT_X8R8G8B8}});
        ASSERT_EQ(CEngine::GetInstance()->EnumerateVideoModes(), 3);
    }

    SGraphicsSettings m_OldGraphics;
    int32_t m_iOldWidth = 0;
    int32_t m_iOldHeight = 0;
    bool m_bOldFullScreen = false;
};

}  // namespace

TEST_F(ScreenSettingsFunctionsTest, VideoModesAreListedFromOne) {
    UseThreeModes();
    // The keys are texts, not numbers, and run one ahead of the index that SetAppScreenCfg takes:
    // '3' names the mode that videomode = 2 selects. A nil at '4' shows that the list ends there.
    EXPECT_EQ(RunFor("local t = Game.GetVideoModes(); r = t['1'] .. ',' .. t['2'] .. ',' .. t['3'] .. ',' .. "
                     "tostring(t['4'])"),
              "640x480,800x600,1024x768,nil");
}

TEST_F(ScreenSettingsFunctionsTest, TheScreenChangesOnlyForAKnownModeThatDiffers) {
    UseThreeModes();
    // The start equals mode 0, which makes videomode = 0 the case of a size already held.
    g_iScreenWidth = 640;
    g_iScreenHeight = 480;
    g_bFullScreen = false;
    EXPECT_EQ(
        RunFor("local t = Game.GetAppScreenCfg(); r = t.width .. 'x' .. t.height .. ',' .. tostring(t.fullscreen)"),
        "640x480,false");
    // No mode, a mode of another type, a mode outside the list, the size already held.
    ASSERT_EQ(Run("Game.SetAppScreenCfg({}); Game.SetAppScreenCfg({videomode = 1.5});"
                  "Game.SetAppScreenCfg({videomode = 3}); Game.SetAppScreenCfg({videomode = -1});"
                  "Game.SetAppScreenCfg({videomode = 0}); Game.SetAppScreenCfg({videomode = 0, fullscreen = 1})"),
              "");
    // Index 3 is one past the end of a list of three. In the last call fullscreen = 1 is a number
    // and no boolean, so it does not count as a difference and the flag stays false.
    EXPECT_EQ(g_iScreenWidth, 640);
    EXPECT_EQ(g_iScreenHeight, 480);
    EXPECT_FALSE(g_bFullScreen);
    // Another mode is stored (the device change itself is the engine's).
    ASSERT_EQ(Run("Game.SetAppScreenCfg({videomode = 2})"), "");
    EXPECT_EQ(g_iScreenWidth, 1024);
    EXPECT_EQ(g_iScreenHeight, 768);
    EXPECT_FALSE(g_bFullScreen);
    // The mode is the one already held, so the flag alone must be enough to bring the change
    // about.
    ASSERT_EQ(Run("Game.SetAppScreenCfg({videomode = 2, fullscreen = true})"), "");
    EXPECT_TRUE(g_bFullScreen);
}

TEST_F(ScreenSettingsFunctionsTest, GraphicsTakeOnlyKeysOfTheirType) {
    // A negative brightness stands for one that was never set: the script reads 10 instead of -1,
    // while the two flags come through as they are.
    g_GraphicsSettings = SGraphicsSettings{-1, true, false};
    EXPECT_EQ(RunFor("local t = Game.GetAppGraphicsCfg(); r = t.brightness .. ',' .. tostring(t.motionblur) .. ',' .. "
                     "tostring(t.morphologicalantialising)"),
              "10,true,false");
    // 7 is neither the default of 10 nor near the value refused below, so both a wrong write and a
    // fall back to the default would show.
    g_GraphicsSettings.iBrightness = 7;
    // 5.5 is no whole number and 1 is no boolean. Both keys are passed over without an error, and
    // the fields keep their values.
    ASSERT_EQ(Run("Game.SetAppGraphicsCfg({brightness = 5.5, motionblur = 1})"), "");
    EXPECT_EQ(g_GraphicsSettings.iBrightness, 7);
    EXPECT_TRUE(g_GraphicsSettings.bMotionBlur);
    // Each value differs from the one held, so a key that was not taken would be noticed.
    ASSERT_EQ(Run("Game.SetAppGraphicsCfg({brightness = 4, motionblur = false, morphologicalantialising = true})"), "");
    EXPECT_EQ(g_GraphicsSettings.iBrightness, 4);
    EXPECT_FALSE(g_GraphicsSettings.bMotionBlur);
    EXPECT_TRUE(g_GraphicsSettings.bAntialiasing);
    EXPECT_EQ(RunFor("r = Game.GetAppGraphicsCfg().brightness"), "4");
    // A key that is no text raises before anything is taken.
    EXPECT_NE(Run("Game.SetAppGraphicsCfg({[true] = 1, brightness = 2})").find("bad argument #1"), std::string::npos);
    // The 4 is left from the call before; a 2 would mean that part of the table was applied in
    // spite of the error.
    EXPECT_EQ(g_GraphicsSettings.iBrightness, 4);
}

TEST_F(ScreenSettingsFunctionsTest, SceneSlotsOutsideTheEightDoNothing) {
    // The engine is not started: slot calls reach no scene; the guard keeps them from the engine at all.
    ASSERT_EQ(Run("Game.EnableSceneDraw(true, 8); Game.EnableSceneDraw(false, -1); Game.SetSceneBrightness(9, 5);"
                  "Game.SetSceneBrightness(0, -1); Game.EnableSceneDraw(true, 0); Game.SetSceneBrightness(0, 10)"),
              "");
    // The script's answer is compared with the engine's own, so the test does not depend on which
    // mode is the default.
    EXPECT_EQ(RunFor("r = Game.GetDefaultVideoModeIdx()"),
              std::to_string(CEngine::GetInstance()->GetDefaultVideoModeIndex()));
}

TEST_F(ScreenSettingsFunctionsTest, BrightnessIsInitialisedByTheFileAlone) {
    // The paths must be built first, since the folder and file names used below are taken from
    // them.
    ASSERT_TRUE(BuildSettingsPaths("settings_root/", 42));
    std::filesystem::create_directories(GetSettingsFolder());
    const std::string file = GetScreenSettingsPath();
    // A file left by an earlier run would answer the first question, so it goes before anything is
    // asked.
    std::remove(file.c_str());
    g_GraphicsSettings.iBrightness = 8;  // held, but not in the file
    EXPECT_EQ(RunFor("r = Game.IsAppBrightnessInitialized()"), "false");
    {
        // The block closes the stream, which puts the text on disk before the script reads the
        // file.
        std::ofstream out(file);
        out << "[GRAPHICS]\nbrightness=0\n";
    }
    // Zero is a valid stored brightness; only the negative value written next counts as not
    // initialised.
    EXPECT_EQ(RunFor("r = Game.IsAppBrightnessInitialized()"), "true");
    {
        std::ofstream out(file);
        out << "[GRAPHICS]\nbrightness=-3\n";
    }
    EXPECT_EQ(RunFor("r = Game.IsAppBrightnessInitialized()"), "false");
    std::remove(file.c_str());
}

TEST_F(ScreenSettingsFunctionsTest, TheKeyboardSectionHoldsTheDefaultKeysAfterAReset) {
    ASSERT_TRUE(BuildSettingsPaths("settings_keys/", 43));
    std::filesystem::create_directories(GetSettingsFolder());
    // The input manager keeps a pointer to this local pad, so the pad has to be detached before
    // the test returns.
    input::CKeyboardPadXInput pad(nullptr);
    input::CInputManager* pInput = input::CInputManager::GetInstance();
    pInput->SetPad(&pad);
    SetKeyboardBindings(pInput);
    ASSERT_EQ(Run("Game.SetKeyboardPresetCfg('Ingame', {cross = 'z'})"), "");
    ASSERT_EQ(Run("Game.SaveKeyboardCfg()"), "");
    // The file is read between the two saves because the second save writes to the same path; this
    // text keeps the state with the changed key.
    std::stringstream changed;
    changed << std::ifstream(GetKeyboardSettingsPath()).rdbuf();
    ASSERT_EQ(Run("Game.ResetKeyboardPresetToDefault('Ingame'); Game.SaveKeyboardCfg()"), "");
    std::stringstream reset;
    reset << std::ifstream(GetKeyboardSettingsPath()).rdbuf();
    // This shows that the change really reached the file; otherwise the check after the reset
    // would prove little.
    EXPECT_NE(changed.str().find("cross=z"), std::string::npos) << changed.str();
    // The preset is asked after the reset, so it gives the default key and no key has to be
    // written into the test.
    const std::string defaults = RunFor("r = Game.GetKeyboardPresetCfg('Ingame').cross");
    EXPECT_NE(reset.str().find("cross=" + defaults), std::string::npos) << reset.str();
    // If the default were 'z' itself, the checks above would pass even when the reset did nothing.
    EXPECT_NE(defaults, "z");
    // The bindings and the pad are taken out before the manager is destroyed, so no pointer to
    // either is left behind for the next test.
    SetKeyboardBindings(nullptr);
    pInput->SetPad(nullptr);
    input::CInputManager::DestroyInstance();
    std::remove(GetKeyboardSettingsPath());
}
