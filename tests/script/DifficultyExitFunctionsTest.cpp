// The difficulty, exit, volume, sign-in and keyboard-preset family from
// scripts: the difficulty as scripts count it, the boss rush's while it runs,
// the typed difficulty settings, the quit flag, the unclamped master volume,
// the cleared presence, and the presets edited by button and key names.
#include <string>

#include "services/input/InputManager.h"
#include "services/input/KeyboardPadXInput.h"
#include "services/presence/RichPresenceManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/signin/SignInManager.h"
#include "services/sound/SoundManager.h"
#include "tests/script/ScriptApiTestSupport.h"
#include "window/WindowLayer.h"

using base::global::CRntString;

namespace {

class DifficultyExitFunctionsTest : public ScriptApiTest {
protected:
    // All of this state is shared beyond one test. A boss rush left running, for example, would go
    // on deciding the difficulty that the next test reads.
    void TearDown() override {
        CBossRush::DestroyInstance();
        CRichPresenceManager::DestroyInstance();
        CSignInManager::DestroyInstance();
        sound::CSoundManager::ResetCategoryVolumes();
        ResetWindowLayer();
        ScriptApiTest::TearDown();
    }
    // Writes straight to the profile's blackboard, where Game.GetDifficulty finds its value while
    // no boss rush runs. The number is the one scripts see, so a stored 1 reads back as 1.
    void SetStoredDifficulty(int32_t iDifficulty) {
        m_pGame->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Difficulty"), iDifficulty);
    }
};

// A keyboard pad as the current pad, for the preset tests.
class KeyboardPresetTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        // The fixture creates the pad and deletes it itself in TearDown. The input manager just
        // gets the pointer.
        m_pPad = new input::CKeyboardPadXInput(nullptr);
        input::CInputManager::GetInstance()->SetPad(m_pPad);
    }
    void TearDown() override {
        // The pad is taken from the manager, and the manager destroyed, before the pad is deleted,
        // so nothing in the manager can still use a freed pad.
        input::CInputManager::GetInstance()->SetPad(nullptr);
        input::CInputManager::DestroyInstance();
        delete m_pPad;
        ScriptApiTest::TearDown();
    }
    // The named configuration's table as "button=key" in the button table's order.
    std::string Preset(const std::string& call) {
        // Lua's pairs has no fixed order, so the buttons are read through a list of 21 names to
        // make two results comparable as text. The number after the bar counts the table's own
        // entries, which would reveal a button that the list does not name. A missing button would
        // show as "nil".
        return RunFor("local t = " + call +
                      "; local n = {'select', 'start', 'circle', 'cross', 'triangle', 'square', 'right', 'left', "
                      "'up', 'down', 'l1', 'l2', 'l3', 'r1', 'r2', 'r3', 'rstickup', 'rstickdown', 'zoomin', "
                      "'zoomout', 'setdefault'}; local parts = {}; for i, b in ipairs(n) do parts[i] = b .. '=' .. "
                      "tostring(t[b]) end; local count = 0; for _ in pairs(t) do count = count + 1 end; "
                      "r = table.concat(parts, ',') .. '|' .. count");
    }
    // The button name is pasted in as a field access, so it has to be a valid Lua identifier, such
    // as cross or l1.
    std::string Key(const char* pszCfg, const char* pszButton) {
        return RunFor(std::string("r = Game.GetKeyboardPresetCfg('") + pszCfg + "')." + pszButton);
    }

    // Valid from SetUp to TearDown, and owned by the fixture.
    input::CKeyboardPadXInput* m_pPad = nullptr;
};

}  // namespace

TEST_F(DifficultyExitFunctionsTest, DifficultyCountsFromOneAndDecidesTheBossCheckpoints) {
    // The boss checkpoints are in use at difficulties 1 and 2 and end at 3.
    const std::pair<int32_t, const char*> cases[] = {{1, "1,true"}, {2, "2,true"}, {3, "3,false"}, {4, "4,false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        SetStoredDifficulty(c.first);
        EXPECT_EQ(RunFor("r = Game.GetDifficulty() .. ',' .. tostring(Game.UseBossCheckpoints())"), c.second);
    }
    // During a boss rush: the run's difficulty.
    SetStoredDifficulty(1);
    // The stored difficulty was just set to 1, which would give "1,true". The run is started with
    // 4, so the answer "4,false" can only come from the boss rush.
    CBossRush::GetInstance()->Reset(4);
    CBossRush::GetInstance()->Start(false);
    ASSERT_TRUE(CBossRush::IsRunning());
    EXPECT_EQ(RunFor("r = Game.GetDifficulty() .. ',' .. tostring(Game.UseBossCheckpoints())"), "4,false");
}

TEST_F(DifficultyExitFunctionsTest, DifficultySettingsAreTakenAsFloatsOnly) {
    // fMinLifePct is taken as 1, and the similar key without its type letter does not overwrite
    // that with 0.25. A text for fChickenProb is not converted, so that setting stays at -1.
    ASSERT_EQ(Run("Game.ApplyDifficultySettings({fMinLifePct = 1, MinLifePct = 0.25, fChickenProb = 'x',"
                  " fDamageToPlayerMultiplier = 1.5})"),
              "");
    EXPECT_FLOAT_EQ(m_pGame->GetMinLifePct(), 1.0f);
    EXPECT_FLOAT_EQ(m_pGame->GetDamageToPlayerMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(m_pGame->GetChickenProb(), -1.0f);
    // No table, or a key that is no text: nothing changes.
    ASSERT_EQ(Run("Game.ApplyDifficultySettings()"), "");
    // A key that is no text raises an argument error, while leaving out the table altogether, as
    // above, passes silently.
    EXPECT_NE(Run("Game.ApplyDifficultySettings({[true] = 1})").find("bad argument #1"), std::string::npos);
    EXPECT_FLOAT_EQ(m_pGame->GetMinLifePct(), 1.0f);
}

TEST_F(DifficultyExitFunctionsTest, ExitVolumeSignInPresenceAndAttractMode) {
    EXPECT_FALSE(IsQuitRequested());
    ASSERT_EQ(Run("Game.RequestExit()"), "");
    // The script call does no more than raise a flag, which is why the test can go on after it.
    EXPECT_TRUE(IsQuitRequested());

    ASSERT_EQ(Run("Game.SetMasterVolume(1.5)"), "");
    EXPECT_FLOAT_EQ(sound::CSoundManager::GetMasterVolume(), 1.5f);

    EXPECT_EQ(Eval("tostring(Game.IsUserSignedIn()) .. tostring(Game.IsUserSignedInOnline())"), "falsefalse");
    // A single sign-in turns both answers, the plain and the online one.
    CSignInManager::GetInstance()->SignIn(0, "");
    EXPECT_EQ(Eval("tostring(Game.IsUserSignedIn()) .. tostring(Game.IsUserSignedInOnline())"), "truetrue");

    CRichPresenceManager* pPresence = CRichPresenceManager::GetInstance();
    // An override is put in place first, so that the reset has something to clear.
    pPresence->SetOverrideState(CRichPresenceManager::NewGameOverrideState());
    ASSERT_EQ(Run("Game.ResetOverridePresenceInfo()"), "");
    const SPresenceState& s = pPresence->GetOverrideState();
    // A cleared state is not all zeros: iLevel and iCompletion go back to -1.
    EXPECT_EQ((std::vector<int32_t>{s.iMode, s.iPlayer, s.iMap, s.iBoss, s.iKind, s.iLevel, s.iCompletion}),
              (std::vector<int32_t>{0, 0, 0, 0, 0, -1, -1}));

    EXPECT_EQ(Eval("Game.IsInAttractMode()"), "false");
    ASSERT_EQ(Run("Game.LogLoadedPacks(); Game.SteamClearAchievements()"), "");
}

TEST_F(KeyboardPresetTest, AnUnknownConfigurationReadsEmptyEverywhere) {
    const std::string empty = Preset("Game.GetKeyboardPresetCfg('Nowhere')");
    // Even an unknown configuration yields a full table of 21 buttons, each script lookup finding
    // "empty" and not nil.
    EXPECT_EQ(empty.substr(empty.find('|')), "|21");
    EXPECT_EQ(empty.find("=empty,select"), std::string::npos);
    for (const char* pszButton : {"select", "cross", "setdefault"})
        EXPECT_NE(empty.find(std::string(pszButton) + "=empty"), std::string::npos) << pszButton;
    // Ingame is the current configuration before any preset has been chosen.
    EXPECT_EQ(Preset("Game.GetKeyboardCurrentCfg()"), Preset("Game.GetKeyboardPresetCfg('Ingame')"));
}

TEST_F(KeyboardPresetTest, AKeyGivenToAnotherButtonLeavesItsHolderEmpty) {
    // The key is read from the preset and not written into the test, so the test does not depend
    // on which key circle has. The assertion after it rules out an empty one, which would make the
    // exchange meaningless.
    const std::string circle = Key("Ingame", "circle");
    ASSERT_NE(circle, "empty");
    ASSERT_EQ(Run("Game.SetKeyboardPresetCfg('Ingame', {cross = '" + circle + "'})"), "");
    EXPECT_EQ(Key("Ingame", "cross"), circle);
    EXPECT_EQ(Key("Ingame", "circle"), "empty");

    // A number names the digit key; an unknown key or a button of another type is skipped.
    ASSERT_EQ(Run("Game.SetKeyboardPresetCfg('Ingame', {up = 1, down = 'NoSuchKey', left = true})"), "");
    EXPECT_EQ(Key("Ingame", "up"), "1");
    // This shows just that the unknown name was not stored. It does not say which key the button
    // has afterwards.
    EXPECT_NE(Key("Ingame", "down"), "NoSuchKey");

    // Two buttons naming one key: the later of the table's order keeps it.
    ASSERT_EQ(Run("Game.SetKeyboardPresetCfg('Ingame', {select = 'z', square = 'z'})"), "");
    // In the button order select comes first and square sixth. Select receives z, then square
    // takes it away, which leaves select empty. The order inside the Lua table does not matter.
    EXPECT_EQ(Key("Ingame", "square"), "z");
    EXPECT_EQ(Key("Ingame", "select"), "empty");

    // An unknown configuration changes nothing.
    const std::string before = Preset("Game.GetKeyboardPresetCfg('Ingame')");
    ASSERT_EQ(Run("Game.SetKeyboardPresetCfg('Nowhere', {cross = 'x'})"), "");
    EXPECT_EQ(Preset("Game.GetKeyboardPresetCfg('Ingame')"), before);
}

TEST_F(KeyboardPresetTest, TheDefaultsComeBackAndPresetsAreChosenByName) {
    const std::string defaults = Preset("Game.GetKeyboardPresetCfg('Ingame')");
    ASSERT_EQ(Run("Game.SetKeyboardPresetCfg('Ingame', {cross = 'q', start = 5})"), "");
    // Makes sure the edit took effect. Otherwise the comparison after the reset would succeed
    // without the reset doing anything.
    ASSERT_NE(Preset("Game.GetKeyboardPresetCfg('Ingame')"), defaults);
    ASSERT_EQ(Run("Game.ResetKeyboardPresetToDefault('Ingame'); Game.ResetKeyboardPresetToDefault('Nowhere')"), "");
    EXPECT_EQ(Preset("Game.GetKeyboardPresetCfg('Ingame')"), defaults);

    ASSERT_EQ(Run("Game.SetKeyboardPreset('Menu')"), "");
    EXPECT_STREQ(m_pPad->GetKeysCfgName().CStr(), "Menu");
    // An unknown name raises nothing and leaves the preset chosen before, here Menu, in place.
    ASSERT_EQ(Run("Game.SetKeyboardPreset('Nowhere')"), "");
    EXPECT_STREQ(m_pPad->GetKeysCfgName().CStr(), "Menu");
    EXPECT_EQ(Preset("Game.GetKeyboardCurrentCfg()"), Preset("Game.GetKeyboardPresetCfg('Menu')"));

    // The digit keys are indexed by text, hence the quotes: t[1] would be a different Lua key from
    // t['1'].
    EXPECT_EQ(RunFor("local t = Game.GetVirtualKeysTable(); r = t.empty .. ',' .. t['1'] .. ',' .. t['0']"), "0,2,11");
}
