// The main menu's sign-in and the achievements from scripts: the pad's user
// signs in online and out again with its state-change function, argument
// errors, unlocks refused before the start-up ends and for unlocked ones, one
// start-up for two calls.
#include <chrono>
#include <string>
#include <thread>

#include "platform/steam/LocalSteamService.h"
#include "platform/win32/Clock.h"
#include "services/achievements/AchievementManager.h"
#include "services/signin/SignInManager.h"
#include "services/steam/SteamFacade.h"
#include "services/steam/SteamManager.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::sys::win::steamworks::CSteamManager;

namespace {

steam::CLocalSteamService& Service() { return steam::CLocalSteamService::Get(); }
// Stands in as the installer, so that starting Steam puts no crash filter into the test process.
void NoCrashFilter(CSteamManager::TCrashFilter) {}

class SignInAchievementFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        Service().Reset();
        win32::SetTestClock(100000);
        CSteamManager::SetCrashFilterInstaller(&NoCrashFilter);
        // Notes.Add joins the arguments of one call with commas, and Notes.All joins the calls
        // with bars, so a single text shows how often a callback ran and with what. As ipairs
        // stops at the first nil, arguments after a nil would not be noted.
        ASSERT_EQ(Run("Notes = {got = {}}; function Notes.Add(...) local t = {}\n"
                      "for _, v in ipairs({...}) do t[#t + 1] = tostring(v) end\n"
                      "table.insert(Notes.got, table.concat(t, ',')) end\n"
                      "function Notes.All() return table.concat(Notes.got, '|') end"),
                  "");
    }
    void TearDown() override {
        // Both managers go before Steam is stopped, and the service is reset once more after that,
        // so no sign-in or unlock carries over to the next test.
        CAchievementManager::DestroyInstance();
        CSignInManager::DestroyInstance();
        SteamStop();
        CSteamManager::SetCrashFilterInstaller(nullptr);
        win32::UseRealClock();
        Service().Reset();
        ScriptApiTest::TearDown();
    }
    // Runs the manager's frame step until its start-up ends.
    static bool WaitForAchievements() {
        CAchievementManager* p = CAchievementManager::GetInstance();
        // The count bounds the wait: after 5000 steps the helper answers false instead of hanging.
        // The sleep is in real time, since the test clock stands still unless it is moved.
        for (int i = 0; i < 5000 && !p->IsReady(); ++i) {
            p->Update();
            if (!p->IsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return p->IsReady();
    }
    // The table's text key is also the name under which the service knows the achievement.
    static const char* Name(int i) { return AchievementTable[i].textKey.CStr(); }
};

}  // namespace

TEST_F(SignInAchievementFunctionsTest, PressStartSignsThePadsUserInOnlineAndSignOutEndsIt) {
    EXPECT_EQ(Eval("Game.OnMainMenuPressStart(1, 'Notes.Add')"), "true");
    CSignInManager* pSignIn = CSignInManager::GetInstancePtr();
    ASSERT_NE(pSignIn, nullptr);
    EXPECT_EQ(pSignIn->GetState(), CSignInManager::E_SIGNED_IN_ONLINE);
    EXPECT_EQ(pSignIn->GetUserIndex(), 1u);
    EXPECT_EQ(Eval("Game.IsUserSignedInOnline()"), "true");
    // Again: the state stays, so the function hears nothing.
    EXPECT_EQ(Eval("Game.OnMainMenuPressStart(1, 'Notes.Add')"), "true");
    ASSERT_EQ(Run("Game.SignOut()"), "");
    EXPECT_EQ(pSignIn->GetState(), CSignInManager::E_SIGNED_OUT);
    // Three calls so far have left two notes. The last two values are the state before and after:
    // 0 to 2 on signing in online, 2 to 0 on signing out. The first value of the first note is the
    // pad's user, 1.
    EXPECT_EQ(Eval("Notes.All()"), "1,0,2|254,2,0");
    ASSERT_EQ(Run("Game.SignOut()"), "");
    EXPECT_EQ(Eval("Notes.All()"), "1,0,2|254,2,0") << "signed out already";
}

// Bad arguments end in two ways: a first argument that is missing or of the wrong type raises an
// error, while one argument too many is no error and still answers true.
TEST_F(SignInAchievementFunctionsTest, PressStartAnswersTrueEvenWhenItsArgumentsDoNotRead) {
    const std::string error = Run("Game.OnMainMenuPressStart('x', 'u')");
    EXPECT_NE(error.find("bad argument #1"), std::string::npos) << error;
    EXPECT_EQ(Eval("Game.OnMainMenuPressStart(0, 'Notes.Add', 3)"), "true");
    EXPECT_EQ(Eval("Game.OnMainMenuPressStart()"),
              "error: test:1: bad argument #1 to 'OnMainMenuPressStart' "
              "(number expected, got no value)");
    // The true above is therefore no proof of a sign-in; the state has to be asked for separately.
    EXPECT_EQ(CSignInManager::GetInstance()->GetState(), CSignInManager::E_SIGNED_OUT) << "nothing read, no sign-in";
    EXPECT_EQ(Eval("Notes.All()"), "");
}

TEST_F(SignInAchievementFunctionsTest, UnlocksWaitForTheStartUpAndEachAchievementUnlocksOnce) {
    // Every achievement is entered as locked before Steam starts, so an unlock seen later can only
    // come from the script calls.
    for (const SAchievementRow& row : AchievementTable) Service().AddAchievement(row.textKey.CStr(), false);
    ASSERT_TRUE(SteamStart());
    SteamEnableAchievements();

    EXPECT_EQ(Eval(std::string("Game.UnlockAchievement('") + Name(0) + "')"), "false") << "not initialised";
    EXPECT_EQ(Eval("Game.InitAchievements('Notes.Add')"), "true");
    CAchievementManager* p = CAchievementManager::GetInstancePtr();
    ASSERT_NE(p, nullptr);
    // No frame step has run since the call, so the start-up is still open and the next two calls
    // fall inside it.
    EXPECT_EQ(p->GetState(), CAchievementManager::E_STATE_STARTING);
    EXPECT_EQ(Eval(std::string("Game.UnlockAchievement('") + Name(0) + "')"), "false") << "still starting";
    EXPECT_EQ(Eval("Game.InitAchievements('Notes.Add')"), "true") << "the second call starts nothing";
    // Only here do the frame steps run that let the start-up finish and the callback be heard.
    ASSERT_TRUE(WaitForAchievements());
    EXPECT_EQ(Eval("#Notes.got"), "1") << "one start-up, one call";
    EXPECT_FALSE(Service().IsAchieved(Name(0))) << "the early unlock was not kept";

    // The same call that was refused twice above now succeeds, so the refusals were due to the
    // start-up and not to the name.
    EXPECT_EQ(Eval(std::string("Game.UnlockAchievement('") + Name(0) + "')"), "true");
    EXPECT_TRUE(Service().IsAchieved(Name(0)));
    EXPECT_EQ(Eval(std::string("Game.UnlockAchievement('") + Name(0) + "')"), "false") << "unlocked already";
    EXPECT_EQ(Eval("Game.UnlockAchievement('NoSuchAchievement')"), "false");
    EXPECT_EQ(Eval("Game.UnlockAchievement('a', 'b')"), "false") << "arguments that do not read";
    // select('#') counts the returned values, so 0 means that nothing comes back, not even a nil.
    EXPECT_EQ(Eval("select('#', Game.PrintAchievements())"), "0");
    EXPECT_EQ(Eval("select('#', Game.ShowAchievements())"), "0");
}
