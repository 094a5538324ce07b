// The main menu mode: the menu object and its first screen, the one-shot next
// screen, and the credits that run over the kept menu.
#include <cstring>

#include "base/log/LogCapture.h"
#include "game/core/script/IScriptFileAccess.h"
#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/MainMenuMode.h"
#include "tests/game/flow/modes/FrontEndTestSupport.h"

using base::global::CRntString;

TEST(MainMenuScreenTest, AScreenScriptsClassNameIsTheTextAfterTheLastSlashUpToTheLastDot) {
    struct SCase {
        const char* szPath;
        const char* szName;
    };
    // Only the last dot ends the name, so "screen.v2.lua" keeps "screen.v2". In "a.b/c" the one
    // dot lies before the slash and belongs to the folder; cutting there would end the name before
    // it starts.
    for (const SCase& c :
         {SCase{"gui/scripts/MainMenuFrontScreen.lua", "MainMenuFrontScreen"}, SCase{"screen.v2.lua", "screen.v2"},
          SCase{"gui/scripts/NoExtension", "NoExtension"}, SCase{"a.b/c", "c"}}) {
        SCOPED_TRACE(c.szPath);
        EXPECT_EQ(CMainMenuMode::ScreenClassName(CRntString(c.szPath)), CRntString(c.szName));
    }
}

class MainMenuModeTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        m_pMenu = Mode<CMainMenuMode>("MAINMENU");
        ASSERT_NE(m_pMenu, nullptr);
    }
    void Switch(const char* szMode) {
        m_pManager->RequestGameMode(CRntString(szMode));
        m_pManager->SwitchGameMode();
    }
    CMainMenuMode* m_pMenu = nullptr;
};

TEST_F(MainMenuModeTest, InitDisablesStartAndEnterBuildsTheMenuFromTheRootScript) {
    EXPECT_FALSE(m_pMenu->IsStartButtonEnabled());
    EXPECT_EQ(m_pMenu->GetFirstScreen(), CRntString("gui/scripts/MainMenuFrontScreen.lua"));
    // Set before the switch because entering the mode takes the next screen. Its script is not
    // served here, so the test also shows that the one-shot value is spent even when the screen
    // cannot be pushed.
    m_pMenu->SetNextScreen(CRntString("gui/scripts/MainMenuCinematicsScreen.lua"));
    Switch("MAINMENU");
    const SFrontDisplay* pMenu = m_GUI.Find("MainMenu");
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->sScript, "gui/scripts/menu_root.lua");
    EXPECT_TRUE(pMenu->IsEnabled());
    EXPECT_TRUE(pMenu->IsInTree());
    // The next screen is used once.
    EXPECT_EQ(m_pMenu->GetNextScreen(), CRntString(""));
    EXPECT_NE(Calls().find("loadingscreen.HideMainMenuLoadingScreen();"), std::string::npos);
    // Without the screen's script nothing is pushed, and that is said.
    EXPECT_EQ(Calls().find("menu_root.PushItemByClassName"), std::string::npos);
}

TEST_F(MainMenuModeTest, AMissingScreenOrMenuScriptIsNamed) {
    base::log::CLogCapture lines("game");
    Switch("MAINMENU");
    EXPECT_NE(lines.Text().find("main menu: the screen script \"gui/scripts/MainMenuFrontScreen.lua\" did not load; "
                                "the menu shows no screen"),
              std::string::npos)
        << lines.Text();
    // A menu script that makes no menu.
    lines.Clear();
    m_pMenu->ResetGUI(CRntString("gui/scripts/noroot.lua"), CRntString(""));
    EXPECT_NE(lines.Text().find("main menu: the script \"gui/scripts/noroot.lua\" made no menu; there is none"),
              std::string::npos)
        << lines.Text();
}

// The scenario music script is imported when the menu shows; one the data lacks is named.
TEST_F(MainMenuModeTest, AMissingScenarioMusicScriptIsNamed) {
    // A script store of at most one file, there only while bShipped is set. The buffer from
    // ReadWhole belongs to the caller until it comes back through FreeData, so the new[] and the
    // delete[] must stay paired.
    class CMusicScriptFiles final : public IScriptFileAccess {
    public:
        // The path compared is the ".lc" form, although the log line names the ".lua" one. A
        // refused read leaves both out parameters untouched.
        bool ReadWhole(const char* pszPath, uint8_t** ppData, size_t* pSize) override {
            if (!bShipped || std::strcmp(pszPath, "system/scripts/scenariomusic.lc") != 0) return false;
            // sizeof counts the literal's terminating zero; the buffer, the copy and the size all
            // leave it out, so the reader gets the script text alone.
            static const char kScript[] = "function ScenarioMusic.main() bMusicMain = true end\n";
            *ppData = new uint8_t[sizeof(kScript) - 1];
            std::memcpy(*ppData, kScript, sizeof(kScript) - 1);
            *pSize = sizeof(kScript) - 1;
            return true;
        }
        void FreeData(uint8_t* pData) override { delete[] pData; }
        int32_t CompareFileTimes(const char*, const char*) override { return -1; }
        bool WriteWhole(const char*, const void*, size_t) override { return false; }
        bool bShipped = false;
    } files;
    // The store is a local object, so the global pointer to it is cleared at the end of the test;
    // a later script load would otherwise reach a destroyed object.
    SetScriptFileAccess(&files);
    const char kLine[] =
        "the script \"system/scripts/scenariomusic.lua\" is not in the data; the rooms choose no music";
    for (bool bShipped : {false, true}) {
        SCOPED_TRACE(bShipped ? "shipped" : "missing");
        files.bShipped = bShipped;
        // A fresh capture for each pass, so that the line logged in the missing pass cannot be
        // found in the shipped one.
        base::log::CLogCapture lines("script");
        Switch("MAINMENU");
        EXPECT_EQ(lines.Text().find(kLine) != std::string::npos, !bShipped) << lines.Text();
        // Leaves the menu so that the next pass enters MAINMENU anew and tries the import again.
        Switch("INTROLOGOS");
    }
    SetScriptFileAccess(nullptr);
}

TEST_F(MainMenuModeTest, AMissingResourceClassIsNamedAndTheMenuStillBuilds) {
    base::log::CLogCapture lines("game");
    Switch("MAINMENU");
    EXPECT_NE(lines.Text().find("main menu: the class 'gui_resources' "
                                "(\"actors/logic/gui_resources/charclasses/gui_resources.bqvad\") did not load; the "
                                "menus' sound banks are not held"),
              std::string::npos)
        << lines.Text();
    EXPECT_NE(m_GUI.Find("MainMenu"), nullptr);
}

TEST_F(MainMenuModeTest, TheCreditsRunOverTheKeptMenu) {
    Switch("MAINMENU");
    // Held as void* because only its identity matters: after the credits the mode must return this
    // same address.
    void* pMenu = m_pMenu->GetMainMenu();
    ASSERT_NE(pMenu, nullptr);
    ClearCalls();
    Switch("CREDITS");
    EXPECT_NE(m_GUI.Find("MainMenu"), nullptr);
    // The whole call text is compared, not searched, so an extra call or another order fails too.
    // On the way back FadeInLogo and ShowExtrasList undo these two calls.
    EXPECT_EQ(Calls(), "mainmenu_root.SetLogoHidden();mainmenu_extras.HideExtrasList();");
    ClearCalls();
    Switch("MAINMENU");
    EXPECT_EQ(m_pMenu->GetMainMenu(), pMenu);  // not rebuilt
    EXPECT_EQ(Calls(),
              "loadingscreen.HideMainMenuLoadingScreen();mainmenu_root.FadeInLogo();"
              "mainmenu_extras.ShowExtrasList();");
    // Leaving for anything else deletes the menu.
    Switch("INTROLOGOS");
    EXPECT_EQ(m_GUI.Find("MainMenu"), nullptr);
}

TEST_F(MainMenuModeTest, SigningOutDuringTheCreditsReleasesTheKeptMenu) {
    Switch("MAINMENU");
    Switch("CREDITS");
    ASSERT_NE(m_GUI.Find("MainMenu"), nullptr);
    // The menu was kept when MAINMENU gave way to CREDITS, so this second switch has to release
    // it, although the menu mode is no longer the current one.
    Switch("SIGNOUT");
    EXPECT_EQ(m_GUI.Find("MainMenu"), nullptr);
}

TEST_F(MainMenuModeTest, AfterTheEndGameCreditsTheMenuIsBuiltAgain) {
    auto* pCredits = Mode<CCreditsMode>("CREDITS");
    ASSERT_NE(pCredits, nullptr);
    pCredits->SetEndGame(true);
    Switch("CREDITS");
    ClearCalls();
    Switch("MAINMENU");
    // FadeInLogo belongs to the return to a kept menu, so its absence tells that this menu was
    // built anew.
    EXPECT_EQ(Calls().find("mainmenu_root.FadeInLogo"), std::string::npos);
    EXPECT_NE(m_GUI.Find("MainMenu"), nullptr);
}

TEST_F(MainMenuModeTest, ResetGUIBuildsTheMenuAgainFromTheNewScripts) {
    Switch("MAINMENU");
    // This reference reads null once its object is gone, which lets the test check the release
    // without touching a dangling pointer.
    const GUI::CDisplayObjectRef oldMenu(m_pMenu->GetMainMenu());
    ASSERT_NE(oldMenu.Get(), nullptr);
    m_GUI.m_gui.AddScreen("gui/scripts/menu_other.lua");
    m_pMenu->ResetGUI(CRntString("gui/scripts/menu_other.lua"), CRntString("gui/scripts/OtherScreen.lua"));
    EXPECT_EQ(oldMenu.Get(), nullptr) << "the old menu is released";
    const SFrontDisplay* pMenu = m_GUI.Of(m_pMenu->GetMainMenu());
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->sName, "MainMenu");
    EXPECT_EQ(pMenu->sScript, "gui/scripts/menu_other.lua");
    EXPECT_TRUE(pMenu->IsEnabled());
    EXPECT_EQ(m_pMenu->GetMenuRootScript(), CRntString("gui/scripts/menu_other.lua"));
    EXPECT_EQ(m_pMenu->GetFirstScreen(), CRntString("gui/scripts/OtherScreen.lua"));

    // The one-shot next screen goes before the given one.
    m_GUI.m_gui.AddScript("gui/scripts/nextscreen.lua", "");  // the store holds lower-case names
    // Only the lookup uses lower case: the class name pushed below keeps the capitals of this
    // path. OtherScreen.lua is passed as the first screen again, so finding NextScreen shows which
    // of the two won.
    m_pMenu->SetNextScreen(CRntString("gui/scripts/NextScreen.lua"));
    ClearCalls();
    m_pMenu->ResetGUI(CRntString("gui/scripts/menu_other.lua"), CRntString("gui/scripts/OtherScreen.lua"));
    EXPECT_NE(Calls().find("menu_root.PushItemByClassName(NextScreen)"), std::string::npos) << Calls();
    EXPECT_EQ(m_pMenu->GetNextScreen(), CRntString(""));
}
