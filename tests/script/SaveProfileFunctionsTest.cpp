// The saved-game, profile and save-data family from scripts, over the save
// tests' stand-in device: the exact slot kinds, the INGAME request first, the
// checkpoint save that keeps its stored texts, the profile made with its
// defaults, the presence of a new game, the codes passed on, the settings.
#include <lua.hpp>

#include "game/core/script/SScriptApiTables.h"
#include "game/core/script/ScriptState.h"
#include "game/core/script/blackboard/BlackboardScriptAccess.h"
#include "game/core/script/blackboard/ProfileBlackboardLibrary.h"
#include "script/ScriptApi.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/presence/RichPresenceManager.h"
#include "services/sound/SoundManager.h"
#include "tests/game/flow/SavesTestSupport.h"

using base::global::CRntString;

namespace {

// A plain function, because the access table takes a function pointer. It asks for the manager on
// each call and so keeps no pointer to one that a teardown has destroyed.
CBlackboard* ProfileOfGame() { return &CGameManager::GetInstance()->GetProfileBlackboard(); }

// A pad that notes its vibration switch.
class CSwitchPad : public input::IPad {
public:
    void Init() override {}
    void Shutdown() override {}
    void Update(float) override {}
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t, int) const override { return false; }
    bool IsButtonPressed(uint32_t, int) const override { return false; }
    bool IsButtonReleased(uint32_t, int) const override { return false; }
    float GetAxis(uint32_t, int) const override { return 0.0f; }
    const char* GetDeviceName(int) const override { return "GamePad"; }
    int GetMaxDevices() const override { return 1; }
    bool IsDeviceConnected(int) const override { return true; }
    bool HasFocusedDevice() const override { return true; }
    void Vibrate(float, float, float) override {}
    void StopVibration() override {}
    void PauseVibration() override {}
    void RestoreVibration() override {}
    // The only call that leaves a trace; the rest of the pad answers with fixed values.
    void SetVibrationEnabled(bool bEnabled) override { m_iEnabled = bEnabled ? 1 : 0; }
    void UpdateVibration(float) override {}

    // -1 until the switch is first called, then 0 or 1, so a call that never came is not mistaken
    // for one that switched vibration off.
    int m_iEnabled = -1;
};

class SaveProfileFunctionsTest : public SavesTest {
protected:
    void SetUp() override {
        // The tables and the blackboard access are put in place before the base set-up, so that
        // they are there for whatever script state it works with.
        SScriptApiTables tables;
        tables.pProfileBlackboard = GetProfileBlackboardFunctions();
        AddScriptApiTables(tables);
        SetScriptApiTables(tables);
        SBlackboardScriptAccess access;
        access.pfnProfile = &ProfileOfGame;
        // The access that was set before is kept, so that TearDown can put it back.
        m_OldAccess = SetBlackboardScriptAccess(access);
        SavesTest::SetUp();
    }
    void TearDown() override {
        // The reverse order of SetUp: the base goes down while the tables and the access still
        // stand, and only then are they taken away.
        SavesTest::TearDown();
        SetBlackboardScriptAccess(m_OldAccess);
        SetScriptApiTables(SScriptApiTables());
        // The presence record lives in a singleton and would otherwise carry its values into the
        // next test.
        CRichPresenceManager::DestroyInstance();
    }
    // tostring of the expression, or "error: " and the text.
    static std::string Eval(const std::string& expression) {
        // The result passes through the Lua global r, which each call overwrites. Since tostring
        // is applied, numbers and booleans are compared as text, such as "3" or "false".
        lua_State* L = g_pScriptState;
        if (luaL_dostring(L, ("r = tostring(" + expression + ")").c_str()) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        lua_getglobal(L, "r");
        // The text is copied before the pop, because Lua keeps its pointer valid only while the
        // value is on the stack.
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    // A failed ASSERT here leaves only this function; the calling test goes on.
    static void Run(const char* pszCode) { ASSERT_EQ(luaL_dostring(g_pScriptState, pszCode), 0) << pszCode; }
    // Asks for a section and not for a value, which is enough to tell whether a blackboard was
    // copied, emptied or left alone.
    static bool HasSection(CBlackboard& blackboard, const char* pszName) {
        return blackboard.GetSections().Find(CRntString(pszName)) != nullptr;
    }
    // The override record as "mode,player,map,boss,kind,level,completion".
    static std::string Presence() {
        // A new game reads "5,1,1,0,2,0,0": mode 5, player 1, map 1, boss 0, kind 2, level 0 and
        // completion 0. The order of the list below fixes the order of the text.
        const SPresenceState& s = CRichPresenceManager::GetInstance()->GetOverrideState();
        std::string text;
        for (int32_t i : {s.iMode, s.iPlayer, s.iMap, s.iBoss, s.iKind, s.iLevel, s.iCompletion})
            text += (text.empty() ? "" : ",") + std::to_string(i);
        return text;
    }
    // Waits for the save thread first, because the thread adds events while it works. The
    // comparison is on the whole text. Events are not removed, so a test that looks for the same
    // one twice must empty the list in between.
    bool HasDeviceEvent(const std::string& event) {
        m_pManager->WaitForSaveThread();
        for (const std::string& s : g_saveEvents.Get())
            if (s == event) return true;
        return false;
    }

    SBlackboardScriptAccess m_OldAccess;
};

}  // namespace

TEST_F(SaveProfileFunctionsTest, LoadGameRequestsIngameAndTakesTheKindsExactly) {
    // 'Current' with a capital is not a known kind and loads nothing. The INGAME request is still
    // made, since it comes before the kind is looked at.
    EXPECT_EQ(Eval("Game.LoadGame('Current')"), "false");
    EXPECT_TRUE(m_pManager->IsGameModeChangePending());
    EXPECT_STREQ(m_pManager->GetRequestedGameMode().CStr(), "INGAME");
    EXPECT_EQ(Eval("Game.LoadGame('other')"), "false");
    EXPECT_EQ(Eval("Game.LoadGame(1, 2)"), "false");

    // The section is written to the game blackboard only, so finding it in the checkpoint
    // afterwards means that it was copied there.
    m_pManager->GetGameBlackboard().SetInt(CRntString("RoomA"), CRntString("Opened"), 1);
    EXPECT_EQ(Eval("Game.LoadGame('current')"), "true");
    EXPECT_TRUE(HasSection(m_pManager->GetCheckpointBlackboard(), "RoomA"));
    EXPECT_TRUE(HasSection(m_pManager->GetGameBlackboard(), "RoomA"));

    // From the checkpoint: the checkpoint becomes current.
    m_pManager->GetCheckpointBlackboard().SetInt(CRntString("RoomB"), CRntString("Opened"), 1);
    EXPECT_EQ(Eval("Game.LoadChapter('checkpoint', 'hero')"), "true");
    // RoomB existed only in the checkpoint, so the copy went the other way this time.
    EXPECT_TRUE(HasSection(m_pManager->GetGameBlackboard(), "RoomB"));

    // The saved game: a read of the save data handed to the thread.
    EXPECT_EQ(Eval("Game.LoadGame('savedata')"), "true");
    EXPECT_TRUE(HasDeviceEvent("device:0:"));
}

TEST_F(SaveProfileFunctionsTest, InGameNoModeIsRequested) {
    AddTestMode(m_pManager, "INGAME");
    // The request alone changes nothing; the switch makes INGAME current and leaves no request
    // pending, which the assertion confirms.
    m_pManager->RequestGameMode(CRntString("INGAME"));
    m_pManager->SwitchGameMode();
    ASSERT_FALSE(m_pManager->IsGameModeChangePending());
    // An unknown kind loads nothing, so a pending mode afterwards could only come from the request
    // step.
    EXPECT_EQ(Eval("Game.LoadGame('nowhere')"), "false");
    EXPECT_FALSE(m_pManager->IsGameModeChangePending());
}

TEST_F(SaveProfileFunctionsTest, AChapterOfCurrentForTheFirstPlayerSetsTheNewGamePresence) {
    // The cleared record is read and not written out here, so the comparison below does not depend
    // on its default values.
    const std::string cleared = Presence();
    // Two near misses: a player name in the wrong letter case, and the right name with the
    // checkpoint kind. Both conditions have to hold before the presence is set.
    Run("Game.LoadChapter('current', 'Aurec'); Game.LoadChapter('checkpoint', 'aurec')");
    EXPECT_EQ(Presence(), cleared);
    EXPECT_EQ(Eval("Game.LoadChapter('current', 'aurec')"), "true");
    EXPECT_EQ(Presence(), "5,1,1,0,2,0,0");
}

TEST_F(SaveProfileFunctionsTest, ACheckpointSaveKeepsTheStoredKeyAndStartPoint) {
    SetGameText("GAME", "CheckPointKey", "Key01");
    SetGameText("GAME", "StartPoint", "StartA");
    // '[MANTAIN]' is a marker for "leave the stored text as it is", not a key. Its spelling is
    // part of the script interface and must match exactly.
    Run("Game.SaveGame('checkpoint', '[MANTAIN]', '[MANTAIN]', false)");
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "GAME", "CheckPointKey"), "Key01");
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "GAME", "StartPoint"), "StartA");
    // Without the save-at-checkpoint switch nothing is written.
    EXPECT_FALSE(HasDeviceEvent("device:1:"));

    // Another kind (letter case counts) does nothing; "savedata" writes.
    Run("Game.SaveGame('SaveData', 'Key02', 'StartB', true)");
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "GAME", "CheckPointKey"), "Key01");
    // The save-at-checkpoint switch is still off here, so a save of this kind does not depend on
    // it.
    Run("Game.SaveGame('savedata', 'Key02', 'StartB', true)");
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "GAME", "CheckPointKey"), "Key02");
    EXPECT_TRUE(HasDeviceEvent("device:1:"));

    m_pManager->SetSaveAtCheckpoint(true);
    // Empties the events, otherwise the "device:1:" of the save above would satisfy the last
    // check.
    g_saveEvents.Take();
    Run("Game.SaveGame('checkpoint', 'Key03', '[MANTAIN]', false)");
    // The marker worked for the start point alone: the call gave a new key, while "StartB" stayed
    // from the save before.
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "GAME", "StartPoint"), "StartB");
    EXPECT_TRUE(HasDeviceEvent("device:1:"));
}

TEST_F(SaveProfileFunctionsTest, CreateProfileStartsFromTheDefaultSettings) {
    // Replaces the default-settings function with one that leaves a mark, Volume 7. rawset writes
    // the entry directly and passes by any metamethod of Init.
    Run("rawset(Init, 'InitDefaultSettings', function() ProfileBlackboard.SetProp('SETTINGS', 'Volume', 'i', 7) end)");
    // Each of the four blackboards gets a section of its own, to show that none of them survives
    // the new profile.
    m_pManager->GetProfileBlackboard().SetInt(CRntString("Unlocks"), CRntString("n"), 1);
    m_pManager->GetGameBlackboard().SetInt(CRntString("RoomA"), CRntString("n"), 1);
    m_pManager->GetCheckpointBlackboard().SetInt(CRntString("RoomB"), CRntString("n"), 1);
    m_pManager->GetSaveDataBlackboard().SetInt(CRntString("RoomC"), CRntString("n"), 1);

    EXPECT_EQ(Eval("Game.CreateProfile('slot')"), "3");  // handed to the save thread
    EXPECT_STREQ(m_pManager->GetCurrentProfileName().CStr(), "slot");
    // The old section is gone while the Volume checked next is 7, so the blackboard is emptied
    // before the defaults are written. The other order would wipe the defaults.
    EXPECT_FALSE(HasSection(m_pManager->GetProfileBlackboard(), "Unlocks"));
    EXPECT_EQ(Eval("ProfileBlackboard.GetProp('SETTINGS', 'Volume')"), "7");
    // Every blackboard is asked for all three names, so a section copied from one to another would
    // be noticed as well.
    for (CBlackboard* pBlackboard : {&m_pManager->GetGameBlackboard(), &m_pManager->GetCheckpointBlackboard(),
                                     &m_pManager->GetSaveDataBlackboard()}) {
        EXPECT_FALSE(HasSection(*pBlackboard, "RoomA"));
        EXPECT_FALSE(HasSection(*pBlackboard, "RoomB"));
        EXPECT_FALSE(HasSection(*pBlackboard, "RoomC"));
    }
    EXPECT_TRUE(HasDeviceEvent("device:4:slot"));
}

TEST_F(SaveProfileFunctionsTest, ProfileCodesArePassedOnAndAFailedReadIsFive) {
    // Too many arguments: the read fails; a missing one is the argument error.
    EXPECT_EQ(Eval("Game.CreateProfile('profile0', 1)"), "5");
    EXPECT_EQ(Eval("Game.LoadProfile('profile0', true, 1)"), "5");
    // Lua puts the chunk and line in front of the message, so only the part that matters is
    // searched for.
    EXPECT_NE(Eval("Game.LoadProfile('profile0')").find("bad argument #2 to 'LoadProfile'"), std::string::npos);
    // 3 is the same answer CreateProfile gives for a request handed to the save thread.
    EXPECT_EQ(Eval("Game.LoadProfile('profile0', true)"), "3");
    EXPECT_TRUE(HasDeviceEvent("device:2:profile0"));
    // The finished request still holds its result. It is taken here, so that the steps below do
    // not start with one waiting.
    m_pManager->ProcessSaveDataResult();
    // Without a profile the package load does not start.
    m_pManager->ClearProfileData();
    EXPECT_EQ(Eval("Game.LoadGameDataPackage('world')"), "false");
    // The number in the name is one above the digit in the slot's identifier: profile1 is shown as
    // "Slot 2".
    EXPECT_EQ(Eval("Game.GetProfileName('profile1')"), "Slot 2");
    // The two texts are compared inside Lua, so the test does not depend on their wording.
    EXPECT_EQ(Eval("Game.GetProfileDescription('profile0') == Game.GetProfileDescription('other')"), "true");
}

TEST_F(SaveProfileFunctionsTest, LoadGameDataToCopiesOnAsTheKindSays) {
    m_pManager->ResetProfileData(CRntString("profile0"));
    m_pManager->GetSaveDataBlackboard().SetInt(CRntString("Saved"), CRntString("n"), 1);
    Run("Game.LoadGameDataTo('checkpoint')");
    // The script call only hands the read over. The wait ends the thread's part, and
    // ProcessSaveDataResult() then acts on the result, so the blackboards are checked after both
    // steps.
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    EXPECT_TRUE(HasSection(m_pManager->GetCheckpointBlackboard(), "Saved"));
    // The kind 'checkpoint' stops at the checkpoint and does not touch the running game.
    EXPECT_FALSE(HasSection(m_pManager->GetGameBlackboard(), "Saved"));

    g_saveEvents.Take();
    Run("Game.LoadGameDataTo('current')");
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    EXPECT_TRUE(HasSection(m_pManager->GetGameBlackboard(), "Saved"));
    // For 'current' the scenario script is told too, so that it can react to the loaded state.
    const std::vector<std::string> calls = ScriptCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Scenario.OnLoadGameFromSaveData()"), calls.end());

    // A failed read copies nothing.
    m_pDevice->m_Results[CSaveDataRequest::E_KIND_LOAD] = 1;
    // Empties what the successful load above left, so a "Saved" section found below could only
    // come from the failed one.
    m_pManager->GetGameBlackboard().Clear();
    Run("Game.LoadGameDataTo('current')");
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    EXPECT_FALSE(HasSection(m_pManager->GetGameBlackboard(), "Saved"));
}

TEST_F(SaveProfileFunctionsTest, SaveNewGameEmptiesTheSavedStateAndSetsThePresence) {
    m_pManager->ResetProfileData(CRntString("profile1"));
    // One section in each of the two stored states, both of which a new game has to drop.
    m_pManager->GetSaveDataBlackboard().SetInt(CRntString("Old"), CRntString("n"), 1);
    m_pManager->GetCheckpointBlackboard().SetInt(CRntString("OldToo"), CRntString("n"), 1);
    Run("Game.SaveNewGame()");
    EXPECT_FALSE(HasSection(m_pManager->GetSaveDataBlackboard(), "Old"));
    EXPECT_FALSE(HasSection(m_pManager->GetCheckpointBlackboard(), "OldToo"));
    EXPECT_EQ(Presence(), "5,1,1,0,2,0,0");
    // The event carries the profile name, which shows that the write went to the profile set at
    // the start.
    EXPECT_TRUE(HasDeviceEvent("device:4:profile1"));
}

TEST_F(SaveProfileFunctionsTest, BusyWhileARequestRunsOrItsResultWaits) {
    EXPECT_EQ(Eval("Game.IsSaveDataBusy()"), "false");
    // Makes the device block inside the next request, so that the busy state lasts long enough to
    // be observed.
    m_pDevice->Hold();
    Run("Game.RetrieveSlotsInfo()");
    // Waits until the thread has really entered the device. Without this the question below would
    // race with the thread's start.
    m_pDevice->WaitUntilInside();
    EXPECT_EQ(Eval("Game.IsSaveDataBusy()"), "true");
    // Must come before the wait for the thread, which could not end while the device is held.
    m_pDevice->Release();
    m_pManager->WaitForSaveThread();
    EXPECT_EQ(Eval("Game.IsSaveDataBusy()"), "true");  // the result is held
    m_pManager->ProcessSaveDataResult();
    EXPECT_EQ(Eval("Game.IsSaveDataBusy()"), "false");

    Run("Game.SetSaveDataDummyMode(true)");
    EXPECT_EQ(Eval("Game.IsSaveDataInDummyMode()"), "true");
    Run("Game.SetSaveDataDummyMode(false)");
    EXPECT_EQ(Eval("Game.IsSaveDataInDummyMode()"), "false");
    EXPECT_EQ(Eval("Game.GetRequiredDiskSpaceKB()"), "0");
}

TEST_F(SaveProfileFunctionsTest, SettingsComeFromTheProfileBlackboard) {
    // The pad lives on the stack and the input manager only gets its address, so it has to be
    // taken out again before the test ends.
    CSwitchPad pad;
    input::CInputManager::GetInstance()->SetPad(&pad);
    Run("Game.ApplySettingsFromProfileBlackboard()");
    // Nothing has been stored in the profile yet, so these are the values used for missing
    // settings: volume 0.9 and vibration on.
    EXPECT_NEAR(sound::CSoundManager::GetMasterVolume(), 0.9f, 1e-6f);
    EXPECT_EQ(pad.m_iEnabled, 1);
    m_pManager->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Vibration"), 1);
    // The stored numbers are codes and not the final values: Volume 4 gives a master volume of
    // 0.3, and Vibration 1 switches the pad's vibration off.
    m_pManager->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Volume"), 4);
    Run("Game.ApplySettingsFromProfileBlackboard()");
    EXPECT_EQ(pad.m_iEnabled, 0);
    EXPECT_NEAR(sound::CSoundManager::GetMasterVolume(), 0.3f, 1e-6f);

    Run("Game.ResetProfileBlackboard()");
    EXPECT_EQ(m_pManager->GetProfileBlackboard().GetSections().GetCount(), 0);
    // The volumes are static and would stay changed for later tests.
    sound::CSoundManager::ResetCategoryVolumes();
    // Takes the address out before the pad goes out of scope and before the manager is destroyed.
    input::CInputManager::GetInstance()->SetPad(nullptr);
    input::CInputManager::DestroyInstance();
}
