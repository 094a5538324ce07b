// The sign-out reset and the smaller services: thrown numbers, spawnable
// classes, the freeze-clock forwards, trigger history and display modes.
#include "tests/game/flow/SavesTestSupport.h"

#include <cstdint>
#include <map>

#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/combat/attack/IlvaroAttackComponent.h"
#include "game/core/types/Props.h"
#include "game/world/scenario/Scenario.h"
#include "services/presence/RichPresenceManager.h"
#include "services/sound/SoundManager.h"
#include "tests/support/achievements/AchievementManagerTestAccess.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using Calls = std::vector<std::string>;

// World time scale is read and set on the class CGameManager rather than on a manager object, so a
// value left by one test would still hold in the next. The freeze-clock test changes it several
// times, which is why this fixture sets it back to normal speed before the base teardown.
class SignOutTest : public SavesTest {
protected:
    void TearDown() override {
        CGameManager::SetWorldTimeScale(1.0f);
        SavesTest::TearDown();
    }
};

TEST_F(SignOutTest, SigningOutDuringTheCreditsEndsThemAndResetsTheUsersState) {
    AddTestMode(m_pManager, "CREDITS");
    m_pManager->RequestGameMode(CRntString("CREDITS"));
    m_pManager->SwitchGameMode();
    ASSERT_STREQ(m_pManager->GetCurrentGameModeName(), "CREDITS");
    // Drops the events recorded during the setup, so that the empty check at the end of the test
    // speaks for the deferred write alone.
    g_saveEvents.Take();

    m_pManager->ResetProfileData(CRntString("profile0"));
    // From here to the pause request, state is given values that differ from its defaults (volume
    // 3, chicken probability 0.5, time scale 0.25, one pause request). Without them the checks
    // after sign-out would pass even if nothing were reset.
    m_pManager->GetProfileBlackboard().SetInt(CRntString("SETTINGS"), CRntString("Volume"), 3);
    CProps difficulty;
    difficulty.SetFloat(CRntString("fChickenProb"), 0.5f);
    m_pManager->ApplyDifficultySettings(difficulty);
    m_pManager->SetSlomo(0.25f, 0.0f);
    m_pManager->SetPauseRequest(CStrId("InputState"), false);
    // A write deferred while the achievements are written.
    SAchievementManagerTestAccess::SetWriting(true);
    SetGameText("GAME", "Player", "Hero");
    // The save is accepted with 0 although it can't be written yet, so a request is still pending
    // when the user signs out.
    ASSERT_EQ(m_pManager->SaveGame(CRntString("CP1"), CRntString("StartA"), false), 0);
    // The block is lifted before the sign-out. Otherwise the missing write at the end could be
    // explained by the achievements still being written.
    SAchievementManagerTestAccess::SetWriting(false);
    CRichPresenceManager::GetInstance()->SetOverrideState(CRichPresenceManager::NewGameOverrideState());
    ScriptCalls();

    m_pManager->OnUserSignedOut();
    // The whole list is compared, so the order counts too: the credits are finished first, then
    // three menu items are popped, and the difficulty is read again last.
    EXPECT_EQ(ScriptCalls(),
              (Calls{"menu_root.OnCreditsFinished()", "menu_root.PopCurrentItem()", "menu_root.PopCurrentItem()",
                     "menu_root.PopCurrentItem()", "Difficulty.SetDifficultyFromBlackboard()"}));
    EXPECT_TRUE(m_pManager->GetCurrentProfileName().IsEmpty());
    EXPECT_EQ(m_pManager->GetProfileBlackboard().GetSections().GetCount(), 0);
    // -1 is the value of a difficulty setting that no block has set; the 0.5 applied above is
    // gone.
    EXPECT_FLOAT_EQ(m_pManager->GetChickenProb(), -1.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetTimeScale(), 1.0f);
    EXPECT_FALSE(m_pManager->IsSaveRequested());
    EXPECT_EQ(m_pManager->GetPauseRequestCount(), 0);
    EXPECT_NEAR(sound::CSoundManager::GetMasterVolume(), 0.9f, 1e-6f);  // the default volume
    // The presence override overrides nothing again.
    const SPresenceState& presence = CRichPresenceManager::GetInstance()->GetOverrideState();
    EXPECT_EQ(presence.iMode, 0);
    EXPECT_EQ(presence.iPlayer, 0);
    EXPECT_EQ(presence.iMap, 0);
    EXPECT_EQ(presence.iKind, 0);
    EXPECT_EQ(presence.iLevel, -1);
    EXPECT_EQ(presence.iCompletion, -1);
    CRichPresenceManager::DestroyInstance();
    // The deferred write never happens.
    m_pManager->Update(0.1f);
    // Waits for the thread before looking at the events; a write still under way could otherwise
    // be missed and the check would pass by luck.
    m_pManager->WaitForSaveThread();
    EXPECT_TRUE(g_saveEvents.Take().empty());
}

TEST_F(SignOutTest, AFinishedSaveNotYetHandledIsDroppedAtSignOut) {
    m_pManager->ResetProfileData(CRntString("profile0"));
    m_pManager->SaveProfile(0);
    m_pManager->OnUserSignedOut();
    // The result is handled after the sign-out on purpose: the save's finished callback must not
    // reach the script for a user who has left.
    m_pManager->ProcessSaveDataResult();
    for (const std::string& s : ScriptCalls()) EXPECT_EQ(s.find("OnASyncSaveProfileFinished"), std::string::npos) << s;
}

TEST_F(SignOutTest, TheLastSpawnableNameTakesOnlyTheHighestDraw) {
    const struct {
        int32_t iRandom;
        int32_t iCount;
        int32_t iIndex;
    } cases[] = {{32767, 3, 2}, {32766, 3, 1}, {0, 3, 0}, {16383, 3, 0}, {16384, 3, 1}, {32767, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iRandom);
        // The cases fit iRandom * (iCount - 1) / 32767, rounded down. With three names, 16383
        // gives 32766 / 32767 = 0, 16384 gives 32768 / 32767 = 1, and 32766 still gives 1; 2 needs
        // the full 32767. With one name the factor is 0, so the index is 0 for the highest draw as
        // well.
        EXPECT_EQ(CGameManager::SpawneableIndex(c.iRandom, c.iCount), c.iIndex);
    }
    // An empty list gives an empty name instead of an index into nothing.
    EXPECT_TRUE(m_pManager->GetRandomSpawneableCharClass().IsEmpty());
    m_pManager->AddRandomSpawneableCharClass(CRntString("Bat"));
    EXPECT_EQ(m_pManager->GetRandomSpawneableCharClass(), "Bat");
}

TEST_F(SignOutTest, FreezeClockCallsReachTheVampireAttackOnlyWhileTimeIsFrozen) {
    CEntity* pPlayer = Filed("Hero");
    AddTestComponent<CTestInputComponent>(pPlayer, "INPUT");
    // Without the vampire attack a slowed world stays slowed.
    CGameManager::SetWorldTimeScale(0.5f);
    m_pManager->EndFreezeClock(true);
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 0.5f);
    CGameManager::SetWorldTimeScale(1.0f);

    auto* pIlvaro = AddTestComponent<CIlvaroAttackComponent>(pPlayer, "ATTACK");
    pIlvaro->StartFreezeClock(3.0f, 0.5f);
    // The state has to be saved while the clock is still frozen, since ending the freeze sets the
    // time left to 0 and the world back to 1.
    m_pManager->SaveFreezeState();
    m_pManager->EndFreezeClock(true);
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(pIlvaro->GetFreezeTimeLeft(), 0.0f);
    m_pManager->RestoreFreezeState();
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(pIlvaro->GetFreezeTimeLeft(), 3.0f);

    // A state kept at normal speed starts nothing.
    m_pManager->EndFreezeClock(false);
    m_pManager->SaveFreezeState();
    // The second save must have replaced the first. If the old state were still kept, this restore
    // would bring back scale 0.5 and three seconds.
    m_pManager->RestoreFreezeState();
    EXPECT_FLOAT_EQ(CGameManager::GetWorldTimeScale(), 1.0f);
}

TEST_F(SignOutTest, TriggerHistoryIsForgottenByEveryTriggerOfTheScenario) {
    m_pManager->ResetTriggerHistory();  // no scenario: nothing
    CScenario* pScenario =
        base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(pScenario);
    CTriggerComponent* apTriggers[2] = {};
    const char* apNames[2] = {"TriggerA", "TriggerB"};
    for (int i = 0; i < 2; ++i) {
        CEntity* pEntity = Filed(apNames[i]);
        apTriggers[i] = base::mem::New<CTriggerComponent>(base::mem::E_ALLOC_LOGIC);
        apTriggers[i]->Setup(CRntString("TRIGGER"), 0, 0.0f);
        pEntity->AddComponent(apTriggers[i]);
        // Gives the trigger a history to lose; without it HasPreviousPosition could be false
        // before the reset and the test would prove nothing.
        apTriggers[i]->SetPreviousPosition(CVector3D(1, 2, 3));
        pScenario->GetTriggers().PushBack(pEntity);
    }
    // A listed entity without a trigger is passed by.
    pScenario->GetTriggers().PushBack(Filed("Plain"));
    m_pManager->ResetTriggerHistory();
    EXPECT_FALSE(apTriggers[0]->HasPreviousPosition());
    EXPECT_FALSE(apTriggers[1]->HasPreviousPosition());
    pScenario->GetTriggers().Clear();
    m_pManager->SetScenario(nullptr);
}

TEST_F(SignOutTest, AVideoModeTheDisplayLacksIsNotFound) {
    int iIndex = 77;
    EXPECT_FALSE(CGameManager::FindVideoMode(12345, 678, iIndex));
    // The index keeps the 77 it came with, so a caller may preset a fallback and look at the
    // return value alone.
    EXPECT_EQ(iIndex, 77);
}
