// The game-mode, pause and menu family from scripts: requests stored for the
// next switch, modes found without regard to letter case, the credits only
// with their mode, the in-game menu only from its modes, the two switches.
#include <string>

#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/MainMenuMode.h"
#include "services/music/MusicManager.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

class GameModeMenuFunctionsTest : public ScriptApiTest {
protected:
    // The music manager is a single shared instance. Destroying it after each test keeps a silent
    // switch or a playing track from reaching the next one.
    void TearDown() override {
        CMusicManager::DestroyInstance();
        ScriptApiTest::TearDown();
    }
    // Registers a logging mode and makes it current.
    CTestMode* EnterMode(const char* pszName) {
        CTestMode* pMode = AddTestMode(m_pGame, pszName);
        // The request only stores the name; SwitchGameMode carries it out. The mode must be
        // registered before that, and no request is left pending afterwards.
        m_pGame->RequestGameMode(CRntString(pszName));
        m_pGame->SwitchGameMode();
        return pMode;
    }
    std::string Requested() {
        return m_pGame->IsGameModeChangePending() ? m_pGame->GetRequestedGameMode().CStr() : "<none>";
    }
};

}  // namespace

TEST_F(GameModeMenuFunctionsTest, RequestsWaitForTheNextSwitch) {
    EXPECT_EQ(Eval("Game.GetCurrentGameModeID()"), "");
    EXPECT_EQ(Eval("Game.IsGameModeChangePending()"), "false");
    // No mode called NOWHERE is registered. The name is stored all the same, so a request does not
    // check that its mode exists.
    ASSERT_EQ(Run("Game.ChangeGameMode('NOWHERE')"), "");
    EXPECT_EQ(Requested(), "NOWHERE");
    EXPECT_EQ(Eval("Game.IsGameModeChangePending()"), "true");

    EnterMode("INGAME");
    EXPECT_EQ(Eval("Game.GetCurrentGameModeID()"), "INGAME");
    // INGAME is already current, yet the request still counts as a pending change.
    ASSERT_EQ(Run("Game.ChangeGameMode('INGAME')"), "");
    EXPECT_EQ(Eval("Game.IsGameModeChangePending()"), "true");
}

TEST_F(GameModeMenuFunctionsTest, PauseAndSwitchesOfTheNamedModes) {
    EXPECT_EQ(Eval("Game.IsGamePaused()"), "false");
    ASSERT_EQ(Run("Game.TogglePause()"), "");  // no mode yet: nothing
    CTestMode* pMode = EnterMode("INGAME");
    ASSERT_EQ(Run("Game.TogglePause()"), "");
    EXPECT_EQ(Eval("Game.IsGamePaused()"), "true");
    ASSERT_EQ(Run("Game.TogglePause()"), "");
    EXPECT_EQ(Eval("Game.IsGamePaused()"), "false");

    // Three spellings, "ingame", "InGame" and "INGAME", reach the one registered mode. The last
    // call names an unknown mode and must pass without an error.
    ASSERT_EQ(Run("Game.SetGameModeStartButtonEnabled('ingame', false);"
                  "Game.SetGameModeSelectButtonEnabled('InGame', false);"
                  "Game.SetGameModeStartButtonForbidden('INGAME', true);"
                  "Game.SetGameModeStartButtonEnabled('NOWHERE', true)"),
              "");
    EXPECT_FALSE(pMode->IsStartButtonEnabled());
    EXPECT_FALSE(pMode->IsSelectButtonEnabled());
    EXPECT_TRUE(pMode->IsStartButtonForbidden());
}

TEST_F(GameModeMenuFunctionsTest, TheSilentMusicAndHiddenHudSwitchesFlip) {
    // The game manager and the music manager each keep a silent flag. One script call must flip
    // both, so they are checked side by side after each toggle.
    CMusicManager* pMusic = CMusicManager::GetInstance();
    ASSERT_EQ(Run("Game.ToggleSilentMusic(); Game.ToggleHideHudAlways()"), "");
    EXPECT_TRUE(m_pGame->IsMusicSilent());
    EXPECT_TRUE(pMusic->IsSilentMusic());
    EXPECT_TRUE(m_pGame->IsHideHudAlways());
    ASSERT_EQ(Run("Game.ToggleSilentMusic(); Game.ToggleHideHudAlways()"), "");
    EXPECT_FALSE(m_pGame->IsMusicSilent());
    EXPECT_FALSE(pMusic->IsSilentMusic());
    EXPECT_FALSE(m_pGame->IsHideHudAlways());
}

TEST_F(GameModeMenuFunctionsTest, CreditsNeedTheirMode) {
    // With no credits mode registered, both calls leave the request empty instead of storing a
    // name.
    ASSERT_EQ(Run("Game.ShowCredits(); Game.ShowEndGameCredits()"), "");
    EXPECT_EQ(Requested(), "<none>");
    auto* pCredits = base::mem::New<CCreditsMode>(base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(m_pGame->AddGameMode(pCredits, false));
    // The end-game form comes first so that the flag has to go from true to false: ShowCredits
    // must clear it, not just leave it at its start value.
    ASSERT_EQ(Run("Game.ShowEndGameCredits()"), "");
    EXPECT_EQ(Requested(), "CREDITS");
    EXPECT_TRUE(pCredits->IsEndGame());
    // Drops the pending request, so that the "CREDITS" found below can only come from ShowCredits.
    m_pGame->CancelModeRequest();
    ASSERT_EQ(Run("Game.ShowCredits()"), "");
    EXPECT_EQ(Requested(), "CREDITS");
    EXPECT_FALSE(pCredits->IsEndGame());
}

TEST_F(GameModeMenuFunctionsTest, TheMainMenuTakesItsNextScreenAndStopsTheMusicAtOnce) {
    auto* pMenu = base::mem::New<CMainMenuMode>(base::mem::E_ALLOC_LOGIC);
    ASSERT_TRUE(m_pGame->AddGameMode(pMenu, false));
    // No in-game menu mode is registered, so the second call has nothing to set. It raises no
    // error, and the main menu keeps its own path.
    ASSERT_EQ(Run("Game.SetMainMenuNextGUIPath('gui/scripts/ScreenA.lua'); Game.SetIngameMenuNextGUIPath('x.lua')"),
              "");
    EXPECT_STREQ(pMenu->GetNextScreen().CStr(), "gui/scripts/ScreenA.lua");

    CMusicManager* pMusic = CMusicManager::GetInstance();
    pMusic->PlayMusic("TrackA", true, 2.0f);
    // The music must be under way here, or the idle state checked after GoToMainMenu would prove
    // nothing.
    ASSERT_NE(pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    ASSERT_EQ(Run("Game.GoToMainMenu()"), "");
    // The state is read straight after the call, with no update in between, so the music must have
    // stopped within the call itself.
    EXPECT_EQ(pMusic->GetState(), CMusicManager::E_STATE_IDLE);
    EXPECT_EQ(Requested(), "MAINMENU");
}

TEST_F(GameModeMenuFunctionsTest, TheIngameMenuOpensAndClosesOnlyFromItsModes) {
    // A plain test mode under this name is enough, because the menu functions go by the name of
    // the current mode. From MAINMENU neither of them stores a request.
    EnterMode("MAINMENU");
    ASSERT_EQ(Run("Game.OpenIngameMenu(); Game.CloseIngameMenu()"), "");
    EXPECT_EQ(Requested(), "<none>");
    EnterMode("INGAME_MENU");
    ASSERT_EQ(Run("Game.CloseIngameMenu()"), "");
    EXPECT_EQ(Requested(), "INGAME");
}
