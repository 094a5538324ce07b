// Profile texts, the preparation of a save, the profile's settings and the
// screen brightness.
#include "tests/game/flow/SavesTestSupport.h"

#include <lua.hpp>

#include "game/core/script/ScriptState.h"
#include "game/flow/literals/LiteralTable.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;
using Calls = std::vector<std::string>;

namespace {

// A pad that logs its vibration switches.
class CVibrationPad : public input::IPad {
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
    // Logged apart from the switch below, so a test can see that vibration is first disabled and
    // then stopped.
    void StopVibration() override { m_Log.push_back("stop"); }
    void PauseVibration() override {}
    void RestoreVibration() override {}
    void SetVibrationEnabled(bool bEnabled) override { m_Log.push_back(bEnabled ? "enable" : "disable"); }
    void UpdateVibration(float) override {}

    Calls m_Log;
};

// ASSERT_EQ returns from this helper only: a failing script is reported, but the calling test runs
// on.
void RunScript(const char* szScript) { ASSERT_EQ(luaL_dostring(g_pScriptState, szScript), 0); }

}  // namespace

class ProfileTest : public SavesTest {
protected:
    std::string Description() { return m_pManager->GetProfileDescription().CStr(); }
    // Passes on the answer of PrepareSaveData, where false means the save was refused and the
    // stored texts stay as they were.
    bool Prepare(const char* szKey, const char* szStart, bool bForce) {
        return m_pManager->PrepareSaveData(CRntString(szKey), CRntString(szStart), bForce);
    }
    // Reads the time stored in the game blackboard, not the manager's running total. The result is
    // -1 when there is no "GAME" section, a value no case here expects.
    float StoredPlayTime() {
        float fTime = -1.0f;
        auto* pElement = m_pManager->GetGameBlackboard().GetSections().Find(CRntString("GAME"));
        if (pElement != nullptr) pElement->GetValue()->GetFloat(CRntString("TotalPlayTime"), fTime);
        return fTime;
    }
};

TEST_F(ProfileTest, TheProfileNameNumbersTheSlotFromOne) {
    // The shown number is the one after "profile" plus one, so "profile12" becomes "Slot 13".
    const std::pair<const char*, const char*> cases[] = {
        {"profile0", "Slot 1"},
        {"profile1", "Slot 2"},
        {"profile12", "Slot 13"},
        // Names too short to hold a number count as the first slot.
        {"prof", "Slot 1"},
        {"profile", "Slot 1"},
        {"", "Slot 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_STREQ(CGameManager::GetProfileName(CRntString(c.first)).CStr(), c.second);
    }
}

TEST_F(ProfileTest, TheDescriptionNamesCharacterLevelTimeAndProgress) {
    // No player: the default character; no progress answer: 0.
    EXPECT_EQ(Description(), "Aur / Lv 1 / 00:00:00 /   0% ");

    SetGameText("GAME", "Player", "varen");
    // 3725.4 seconds are 3600 + 120 + 5.4, which is 1 hour, 2 minutes and 5 seconds. The fraction
    // is dropped, giving 01:02:05.
    m_pManager->GetGameBlackboard().SetFloat(CRntString("GAME"), CRntString("TotalPlayTime"), 3725.4f);
    // 42.4 is shown as 42, padded to three places like the "  0%" above.
    RunScript("ProgressPct = 42.4");
    // The text key is built from the player name in upper case. As no such text is loaded, the key
    // itself appears in marks instead of a character name.
    EXPECT_EQ(Description(), "[!:#RICHPRESENCE_VAREN_SHORT] / Lv 1 / 01:02:05 /  42% ");

    // A progress function that fails counts as 0; the text never passes 511 characters.
    RunScript("rawset(Scenario, 'GetGameProgressPctInTable', function() error('broken') end)");
    // The character text alone is 600 long, so the cut at 511 leaves no room for level, time or
    // progress, and the result is x throughout.
    const std::string image = "HEADER01RICHPRESENCE_LONG_SHORT#x#" + std::string(600, 'x') + "\n";
    CLiteralTable::GetInstance()->Parse(image.data(), image.size());
    SetGameText("GAME", "Player", "long");
    const std::string sLong = Description();
    EXPECT_EQ(sLong, std::string(511, 'x'));
}

TEST_F(ProfileTest, ACheckpointIsPreparedOnceUnlessForced) {
    // The player name picks the section of the checkpoint data, in upper case: "Hero" is stored
    // under "HERO".
    SetGameText("GAME", "Player", "Hero");
    EXPECT_TRUE(Prepare("CP1", "StartA", false));
    // The key is still CP1, so the call is refused and StartB must not be written. Only the forced
    // call below replaces the start point.
    EXPECT_FALSE(Prepare("CP1", "StartB", false));
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "HERO", "StartPoint"), "StartA");
    EXPECT_TRUE(Prepare("CP1", "StartB", true));
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "HERO", "StartPoint"), "StartB");
    // The kept value changes neither text.
    EXPECT_TRUE(Prepare("[MANTAIN]", "[MANTAIN]", false));
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "HERO", "CheckPointKey"), "CP1");
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "HERO", "StartPoint"), "StartB");
    // The prepared values also reach the checkpoint blackboard, not just the game's.
    EXPECT_EQ(Text(m_pManager->GetCheckpointBlackboard(), "HERO", "StartPoint"), "StartB");

    // While a boss rush runs, even a forced save is refused. The instance is destroyed right after
    // the call so that the running state does not reach later tests.
    CBossRush::GetInstance()->Start(false);
    EXPECT_FALSE(Prepare("CP2", "", true));
    CBossRush::DestroyInstance();
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "HERO", "CheckPointKey"), "CP1");
}

TEST_F(ProfileTest, ThePlayTimeIsRewrittenFromOneSecondOff) {
    m_pManager->SetTotalPlayTime(100.0f);
    // Forced, because the same empty key is prepared again and again in this test and an unforced
    // repeat would be refused.
    ASSERT_TRUE(Prepare("", "", true));
    EXPECT_FLOAT_EQ(StoredPlayTime(), 100.0f);
    // The stored time is 100. A total of 100.5 or 99.5 is half a second off and leaves it alone,
    // while 101 and 99 are exactly one second off and replace it, so the limit itself counts and
    // the direction does not matter.
    const std::pair<float, float> cases[] = {{100.5f, 100.0f}, {99.5f, 100.0f}, {101.0f, 101.0f}, {99.0f, 99.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The stored value is set back in each pass, since the case before may have rewritten it.
        m_pManager->GetGameBlackboard().SetFloat(CRntString("GAME"), CRntString("TotalPlayTime"), 100.0f);
        m_pManager->SetTotalPlayTime(c.first);
        ASSERT_TRUE(Prepare("", "", true));
        EXPECT_FLOAT_EQ(StoredPlayTime(), c.second);
    }
}

TEST_F(ProfileTest, SettingsGiveTheVolumeFactorAndSwitchTheVibration) {
    CVibrationPad pad;
    input::CInputManager::GetInstance()->SetPad(&pad);
    struct SCase {
        int32_t iVolume;  // -1: missing
        int32_t iVibration;
        float fFactor;
        Calls vibration;
    };
    // The factor is (volume - 1) / 10: step 1 gives 0.0, step 5 gives 0.4 and step 11 gives 1.0. A
    // missing volume gives 0.9, the same as step 10. Vibration 1 switches off and also stops what
    // is running, while 2 or a missing value switches on.
    const SCase cases[] = {
        {-1, -1, 0.9f, {"enable"}},
        {1, 1, 0.0f, {"disable", "stop"}},
        {5, 2, 0.4f, {"enable"}},
        {11, 2, 1.0f, {"enable"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.iVolume);
        CBlackboard& profile = m_pManager->GetProfileBlackboard();
        // Cleared first, so that a setting marked -1 is really missing and not left over from the
        // last case.
        profile.Clear();
        if (c.iVolume >= 0) profile.SetInt(CRntString("SETTINGS"), CRntString("Volume"), c.iVolume);
        if (c.iVibration >= 0) profile.SetInt(CRntString("SETTINGS"), CRntString("Vibration"), c.iVibration);
        pad.m_Log.clear();
        m_pManager->ApplySettingsFromProfile();
        EXPECT_NEAR(sound::CSoundManager::GetMasterVolume(), c.fFactor, 1e-6f);
        EXPECT_EQ(pad.m_Log, c.vibration);
        EXPECT_EQ(ScriptCalls(), (Calls{"Difficulty.SetDifficultyFromBlackboard()"}));
    }
    // The volumes are static and outlive this test, so they are put back.
    sound::CSoundManager::ResetCategoryVolumes();
    // The pad lives on this function's stack, so the input manager must let go of it before the
    // test returns.
    input::CInputManager::GetInstance()->SetPad(nullptr);
    input::CInputManager::DestroyInstance();
}

TEST_F(ProfileTest, BrightnessStepsScaleFromTen) {
    // Step 10 is neutral and each step is a tenth: 5 gives 0.5 and 20 gives 2.0.
    const std::pair<int32_t, float> cases[] = {{10, 1.0f}, {5, 0.5f}, {15, 1.5f}, {0, 0.0f}, {20, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_FLOAT_EQ(CGameManager::BrightnessFactor(c.first), c.second);
    }
}

TEST_F(ProfileTest, PlayTimeIsRestoredOnlyFromABlackboardWithItsSection) {
    m_pManager->SetTotalPlayTime(5.0f);
    // With no "GAME" section to read, the running time must stay at 5 and not drop to 0.
    m_pManager->RestoreTotalPlayTime(CGameManager::E_BLACKBOARD_CHECKPOINT);  // no "GAME"
    EXPECT_FLOAT_EQ(m_pManager->GetTotalPlayTime(), 5.0f);
    m_pManager->GetCheckpointBlackboard().SetFloat(CRntString("GAME"), CRntString("TotalPlayTime"), 42.0f);
    m_pManager->RestoreTotalPlayTime(CGameManager::E_BLACKBOARD_CHECKPOINT);
    EXPECT_FLOAT_EQ(m_pManager->GetTotalPlayTime(), 42.0f);
    // An unknown blackboard number is ignored in the same way and leaves the 42 restored just
    // before.
    m_pManager->RestoreTotalPlayTime(7);  // no such blackboard
    EXPECT_FLOAT_EQ(m_pManager->GetTotalPlayTime(), 42.0f);
}
