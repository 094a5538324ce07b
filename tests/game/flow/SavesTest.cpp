// Save data and profiles: the wait for the save thread, the record handed to
// the scripts, deferred writes, the slot list and the profile operations.
#include "tests/game/flow/SavesTestSupport.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/achievements/AchievementManagerTestAccess.h"

using base::global::CRntString;
using Calls = std::vector<std::string>;

namespace {

// Completion callback used by the tests. The owner pointer carries a C string that names the
// request, so the log reads "done:first:0" for the request "first" with result 0.
void LogDone(void* pOwner, void* /*pContext*/, const CSaveDataRecord::SResult& result) {
    g_saveEvents.Add(std::string("done:") + static_cast<const char*>(pOwner) + ":" + std::to_string(result.iResult));
}

}  // namespace

TEST_F(SavesTest, ASecondSaveWaitsForTheFirstAndItsCallbacksRunFirst) {
    m_pManager->ResetProfileData(CRntString("profile0"));
    // Holding the device keeps the first request unfinished on the save thread, so the second save
    // is sure to meet it.
    m_pDevice->Hold();
    // The owner is passed as a plain void pointer, hence the const_cast below. LogDone only reads
    // the text.
    static const char* kFirst = "first";
    static const char* kSecond = "second";
    // A save handed to the thread answers 3 here. Its real result comes later, through the
    // callback.
    EXPECT_EQ(m_pManager->SaveProfile(0, {&LogDone, const_cast<char*>(kFirst), nullptr}), 3);
    // Makes sure the thread has really reached the device before the second save is tried.
    m_pDevice->WaitUntilInside();

    // The release has to come from another thread, because the second SaveProfile blocks this one.
    // The pause gives that call time to start waiting, and "released" is logged before the release
    // so that it must come ahead of the device's entry.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g_saveEvents.Add("released");
        m_pDevice->Release();
    });
    // Blocks until the first request is done on the thread.
    EXPECT_EQ(m_pManager->SaveProfile(0, {&LogDone, const_cast<char*>(kSecond), nullptr}), 3);
    // A std::thread that is still joinable when destroyed ends the program, so it is joined here.
    releaser.join();
    // The wait only lets the thread finish. ProcessSaveDataResult then delivers the result of the
    // second save, whose callbacks would otherwise be missing from the log.
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();

    // Everything belonging to the first save, script calls included, stands before the second
    // device entry. The second SaveProfile therefore delivers the first result before it submits
    // its own request.
    EXPECT_EQ(g_saveEvents.Get(),
              (Calls{"released", "device:4:profile0", "done:first:0", "slots.SetDirtyByProfileID(profile0)",
                     "guicallbacks.OnASyncSaveProfileFinished(profile0,0)", "device:4:profile0", "done:second:0",
                     "slots.SetDirtyByProfileID(profile0)", "guicallbacks.OnASyncSaveProfileFinished(profile0,0)"}));
}

TEST_F(SavesTest, TheWaitForAStuckSaveThreadEndsAtItsLimitAndSubmitsNothing) {
    m_pManager->ResetProfileData(CRntString("profile0"));
    // A limit of 30 milliseconds lets the wait run out quickly while the device is still held.
    m_pManager->SetSaveWaitLimit(30);
    m_pDevice->Hold();
    static const char* kFirst = "first";
    static const char* kSecond = "second";
    EXPECT_EQ(m_pManager->SaveProfile(0, {&LogDone, const_cast<char*>(kFirst), nullptr}), 3);
    m_pDevice->WaitUntilInside();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pManager->SaveProfile(0, {&LogDone, const_cast<char*>(kSecond), nullptr}), CGameManager::kNoSaveResult);
    // The bound is far above the 30 milliseconds, so a slow machine does not fail the test, but an
    // endless or full-length wait would not pass unnoticed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The caller hears a failure at once; the held request is not replaced.
    EXPECT_EQ(g_saveEvents.Get(), (Calls{"done:second:5"}));
    // Nothing else starts either: the profile stays, and no completion waits for the held request.
    EXPECT_EQ(m_pManager->LoadProfile(CRntString("profile1"), false), CGameManager::kNoSaveResult);
    // A refused load must not switch the profile: the name stays "profile0" while its save is
    // still in progress.
    EXPECT_EQ(m_pManager->GetCurrentProfileName(), "profile0");

    // The held request then ends in its own time (the short limit would give up on a loaded machine).
    m_pManager->SetSaveWaitLimit(CGameManager::kSaveWaitLimitMs);
    m_pDevice->Release();
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    // The device was entered once. The second save appears only with its immediate failure, and
    // the first still ends normally with its script calls.
    EXPECT_EQ(g_saveEvents.Get(),
              (Calls{"done:second:5", "device:4:profile0", "done:first:0", "slots.SetDirtyByProfileID(profile0)",
                     "guicallbacks.OnASyncSaveProfileFinished(profile0,0)"}));
}

TEST_F(SavesTest, DeletingTheCurrentProfileLeavesNoProfileAndLaterSavesHearFive) {
    // ResetProfileData makes profile1 the current one, so deleting profile0 first shows that
    // another slot's deletion leaves the current name alone.
    m_pManager->ResetProfileData(CRntString("profile1"));
    m_pManager->DeleteProfile(CRntString("profile0"));
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    EXPECT_EQ(m_pManager->GetCurrentProfileName(), "profile1");  // another slot

    m_pManager->DeleteProfile(CRntString("profile1"));
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    // Checked after the result has been processed, like the other slot above: the current name is
    // now empty.
    EXPECT_TRUE(m_pManager->GetCurrentProfileName().IsEmpty());
    EXPECT_EQ(ScriptCalls(),
              (Calls{"slots.SetDirtyByProfileID(profile0)", "guicallbacks.OnASyncProfileDeleteFinished(profile0,0)",
                     "slots.SetDirtyByProfileID(profile1)", "guicallbacks.OnASyncProfileDeleteFinished(profile1,0)"}));

    static const char* kLater = "later";
    // Without a current profile nothing is submitted. The callback hears 5 during the call itself,
    // with no wait and no processing of results in between.
    EXPECT_EQ(m_pManager->SaveProfile(2, {&LogDone, const_cast<char*>(kLater), nullptr}), CGameManager::kNoSaveResult);
    EXPECT_EQ(g_saveEvents.Take(), (Calls{"done:later:5"}));
}

TEST_F(SavesTest, TheSlotListFillsTheTableOfEachProfileFound) {
    struct SCase {
        const char* szWhat;
        std::vector<std::pair<std::string, std::string>> listed;
        const char* szExpected;
    };
    // The scripts get one table for each of the two slots, in slot order. A slot the device does
    // not list leaves its table empty and does not shift the other, and an id that is no slot,
    // such as "other", is left out.
    const SCase cases[] = {
        {"only the second slot",
         {{"profile1", "Desc1"}},
         "slots.OnRetrieveSlotsInfoFinished({},{Description=Desc1,ProfileID=profile1,ValidData=true})"},
        {"both slots and a stranger",
         {{"other", "X"}, {"profile0", "D0"}, {"profile1", "D1"}},
         "slots.OnRetrieveSlotsInfoFinished({Description=D0,ProfileID=profile0,ValidData=true},"
         "{Description=D1,ProfileID=profile1,ValidData=true})"},
        {"none", {}, "slots.OnRetrieveSlotsInfoFinished({},{})"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_pDevice->m_Listed = c.listed;
        EXPECT_EQ(m_pManager->RetrieveSlotsInfo(), 3);
        m_pManager->WaitForSaveThread();
        m_pManager->ProcessSaveDataResult();
        // ScriptCalls also empties the log, so each pass sees its own calls only.
        EXPECT_EQ(ScriptCalls(), (Calls{c.szExpected}));
    }
}

TEST_F(SavesTest, ASaveWhileTheAchievementsAreWrittenIsWrittenAtALaterFrame) {
    // While this flag is set, a save is put off instead of being handed to the save thread.
    SAchievementManagerTestAccess::SetWriting(true);
    m_pManager->ResetProfileData(CRntString("profile0"));
    SetGameText("GAME", "Player", "Hero");

    // The answer is 0 and not 3, as no request went to the thread. The data is prepared at once
    // all the same, which the check of the save blackboard shows; only the writing is put off.
    EXPECT_EQ(m_pManager->SaveGame(CRntString("CP1"), CRntString("StartA"), false), 0);
    EXPECT_TRUE(m_pManager->IsSaveRequested());
    EXPECT_EQ(Text(m_pManager->GetSaveDataBlackboard(), "HERO", "CheckPointKey"), "CP1");
    // A frame passes while the achievements are still being written, and it must not start the
    // save.
    m_pManager->Update(0.1f);
    m_pManager->WaitForSaveThread();
    EXPECT_EQ(g_saveEvents.Take(), (Calls{"guicallbacks.OnSaveDataStarted(true)"}));  // nothing written yet

    SAchievementManagerTestAccess::SetWriting(false);
    // The first frame after the flag is cleared submits the write and takes back the request. The
    // result is delivered by the second Update, after the thread has finished.
    m_pManager->Update(0.1f);
    EXPECT_FALSE(m_pManager->IsSaveRequested());
    m_pManager->WaitForSaveThread();
    m_pManager->Update(0.1f);
    // The write runs on the save thread; only the script calls have a fixed order.
    const Calls events = g_saveEvents.Get();
    // The device entry is counted in a copy of the log taken before ScriptCalls empties it.
    EXPECT_EQ(std::count(events.begin(), events.end(), "device:1:profile0"), 1);
    EXPECT_EQ(ScriptCalls(), (Calls{"slots.SetDirtyByProfileID(profile0)", "guicallbacks.OnSaveDataFinished(true)"}));
    // The manager is destroyed so that its changed state does not reach the next test.
    CAchievementManager::DestroyInstance();
}

TEST_F(SavesTest, AReadEndsInTheScriptsByItsResult) {
    struct SCase {
        int32_t iResult;
        const char* szExpected;
    };
    // 0 reports a finished load. 2 and 5 count as input/output errors and go to a separate script
    // function, which gets the kind of request, 0 for a load, and the result.
    const SCase cases[] = {
        {0, "guicallbacks.OnLoadDataFinished(true)"},
        {2, "guicallbacks.OnASyncOpIOError(0,2)"},
        {5, "guicallbacks.OnASyncOpIOError(0,5)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.iResult);
        m_pManager->ResetProfileData(CRntString("profile0"));
        // Results are set per kind of request, so only loads are changed here.
        m_pDevice->m_Results[CSaveDataRequest::E_KIND_LOAD] = c.iResult;
        static const char* kRead = "read";
        // The callback is registered first, because ReadSaveGame takes none itself and reports to
        // the one set here.
        m_pManager->SetSaveGameRead({&LogDone, const_cast<char*>(kRead), nullptr}, CRntString("Chapter1"));
        EXPECT_EQ(m_pManager->ReadSaveGame(), 3);
        m_pManager->WaitForSaveThread();
        m_pManager->ProcessSaveDataResult();
        // An input/output error skips the completion and the kind's callback.
        const Calls expected = c.iResult == 0 ? Calls{"device:0:profile0", "done:read:0", c.szExpected}
                                              : Calls{"device:0:profile0", c.szExpected};
        EXPECT_EQ(g_saveEvents.Take(), expected);
    }
}

TEST_F(SavesTest, LoadGameDataPackageMergesASuccessfulReadAndNeedsAProfile) {
    // With no current profile the answer is 5, and the empty log shows that neither the device nor
    // the scripts were reached.
    EXPECT_EQ(m_pManager->LoadGameDataPackage(), 5);
    EXPECT_TRUE(g_saveEvents.Take().empty());

    m_pManager->ResetProfileData(CRntString("profile0"));
    // The device supplies no values, so one is placed in the save blackboard by hand. A successful
    // read must carry it into both the game and the checkpoint blackboard.
    m_pManager->GetSaveDataBlackboard().SetString(CRntString("GAME"), CRntString("Player"), "Hero");
    // The answer is the final result, 0, and not the 3 of a submitted request: the scripts have
    // already been told when the call returns, so no wait or processing follows.
    EXPECT_EQ(m_pManager->LoadGameDataPackage(), 0);
    EXPECT_EQ(Text(m_pManager->GetGameBlackboard(), "GAME", "Player"), "Hero");
    EXPECT_EQ(Text(m_pManager->GetCheckpointBlackboard(), "GAME", "Player"), "Hero");
    EXPECT_EQ(g_saveEvents.Take(), (Calls{"device:0:profile0", "guicallbacks.OnLoadDataFinished(true)"}));
}

TEST_F(SavesTest, ALoadedProfileWithItsSavedGameBecomesTheGameAndAFailedOneLeavesNone) {
    // A time other than the 75 used below, so that the restored value can be told apart.
    m_pManager->SetTotalPlayTime(1.0f);
    m_pManager->LoadProfile(CRntString("profile1"), true);
    // The device read nothing; the saved blackboard gets its values as a read would.
    m_pManager->WaitForSaveThread();
    // This has to stand between the wait and the processing. Earlier, the save thread may still be
    // at work; later, the saved values have already been taken over into the game.
    m_pManager->GetSaveDataBlackboard().SetFloat(CRntString("GAME"), CRntString("TotalPlayTime"), 75.0f);
    m_pManager->ProcessSaveDataResult();
    EXPECT_EQ(m_pManager->GetCurrentProfileName(), "profile1");
    EXPECT_FLOAT_EQ(m_pManager->GetTotalPlayTime(), 75.0f);
    EXPECT_EQ(ScriptCalls(), (Calls{"Scenario.OnLoadGameFromSaveData()", "Difficulty.ApplyDifficultySettings(1)",
                                    "guicallbacks.OnASyncLoadProfileFinished(profile1,0)"}));

    // Result 1 still reaches the load's own callback, unlike the 2 and 5 of a read. The profile
    // that was current before is not kept: its name and the game blackboard are both emptied.
    m_pDevice->m_Results[CSaveDataRequest::E_KIND_LOAD_PROFILE] = 1;  // unreadable
    m_pManager->LoadProfile(CRntString("profile0"), false);
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    EXPECT_TRUE(m_pManager->GetCurrentProfileName().IsEmpty());
    EXPECT_TRUE(m_pManager->GetGameBlackboard().GetSections().GetCount() == 0);
    EXPECT_EQ(ScriptCalls(), (Calls{"guicallbacks.OnASyncLoadProfileFinished(profile0,1)"}));
}

TEST_F(SavesTest, ANewProfileIsSavedWithTheUserAndThePreparedGame) {
    // Creating a profile ends as a profile save, so the scripts hear OnASyncSaveProfileFinished
    // and no separate message for the creation.
    EXPECT_EQ(m_pManager->CreateProfile(CRntString("profile0")), 3);
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    CBlackboard& saved = m_pManager->GetSaveDataBlackboard();
    EXPECT_NE(Text(saved, "GAME", "UserID"), "<none>");
    // The key lies under "GAME" here, while the tests that set the player to "Hero" find it under
    // "HERO".
    EXPECT_EQ(Text(saved, "GAME", "CheckPointKey"), "profilesave");
    EXPECT_EQ(m_pManager->GetProfileBlackboard().GetFileName(), "pkprfl.bqvsv");
    EXPECT_EQ(saved.GetFileName(), "game.bqvsv");
    EXPECT_EQ(ScriptCalls(), (Calls{"Init.InitDefaultSettings()", "slots.SetDirtyByProfileID(profile0)",
                                    "guicallbacks.OnASyncSaveProfileFinished(profile0,0)"}));
}

TEST_F(SavesTest, ACheckpointSaveKeepsTheStoredKeyAndStartPoint) {
    m_pManager->ResetProfileData(CRntString("profile0"));
    SetGameText("GAME", "Player", "Hero");
    // These stored values must survive: the "Any" passed to SaveCheckpoint may not replace the
    // key, and the start point is kept too.
    SetGameText("HERO", "CheckPointKey", "CP7");
    SetGameText("HERO", "StartPoint", "StartB");
    EXPECT_EQ(m_pManager->SaveCheckpoint(CRntString("Any")), 3);
    m_pManager->WaitForSaveThread();
    m_pManager->ProcessSaveDataResult();
    EXPECT_EQ(Text(m_pManager->GetSaveDataBlackboard(), "HERO", "CheckPointKey"), "CP7");
    EXPECT_EQ(Text(m_pManager->GetSaveDataBlackboard(), "HERO", "StartPoint"), "StartB");
    // The start is announced when the save is submitted, and the other two calls follow once the
    // result is processed.
    EXPECT_EQ(ScriptCalls(), (Calls{"guicallbacks.OnSaveDataStarted(true)", "slots.SetDirtyByProfileID(profile0)",
                                    "guicallbacks.OnSaveDataFinished(true)"}));
}

TEST_F(SavesTest, TheDeviceSetUpTellsTheScriptsByItsResult) {
    m_pManager->InitSaveData();  // the stand-in device is ready (2)
    EXPECT_EQ(ScriptCalls(),
              (Calls{"SaveGame.OnSaveDataDeviceInitFinished()", "qvemenu_mainmenu.OnSaveDataInitialized()"}));
    // 3 and 4 have script functions of their own and pass no number. 5 passes its number on, and 0
    // and 7 stand for the remaining values, which are reported as an invalid device together with
    // the number.
    const std::pair<int32_t, const char*> cases[] = {
        {3, "SaveGame.OnOverridePermissionNeeded()"},    {4, "SaveGame.OnNoDeviceSelected()"},
        {5, "SaveGame.NotEnoughSpaceDeviceSelected(5)"}, {0, "SaveGame.InvalidDeviceSelected(0)"},
        {7, "SaveGame.InvalidDeviceSelected(7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The callback is static and is called directly, so results the test device does not give
        // can be tried as well.
        CGameManager::OnSaveDataDeviceInit(c.first, 0);
        EXPECT_EQ(ScriptCalls(), (Calls{c.second}));
    }
}
