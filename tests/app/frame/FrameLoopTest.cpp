// The frame loop with the game manager, on the frozen test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StringAllocStats.h"
#include "base/packages/PackLoader.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/render/RenderSystem.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/filecacher/FileCacher.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodTestControls.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/achievements/AchievementManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/input/text/VirtualKeyboard.h"
#include "services/presence/RichPresenceManager.h"
#include "services/signin/SignInManager.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundSystemFMOD.h"
#include "services/system/IGameFlowServices.h"
#include "tests/engine/scene/manager/SceneManagerTestServices.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/game/flow/GameCameraSupport.h"
#include "window/FrameTimer.h"
#include "window/WindowLayer.h"

namespace {

// What the fake subsystems answer and what they saw.
struct SWorld {
    std::vector<std::string> log;
    // Filled by the frame observer for the "update" step alone, so a paused frame appears as a 0.0
    // entry and a skipped engine frame leaves no entry.
    std::vector<float> engineSteps;
    // Option name and its four values, in call order. The slot number is kept just in the log
    // text.
    std::vector<std::pair<std::string, std::vector<float>>> slotOptions;
    managertest::SServiceLog services;
    // Both flags are read live by CFrameTestMode, so a test can change them between frames without
    // touching the game manager.
    bool bPaused = false;
    bool bStepsWhilePaused = false;
};

// Global because the pad, the mode and the capture-free hooks have no other way to reach the
// running test's state. SetUp replaces it as a whole before anything is installed.
SWorld g_world;

void Log(const std::string& s) { g_world.log.push_back(s); }

int32_t GameUpdates() { return CGameManager::GetInstance()->GetUpdateCount(); }

// The current pad of the input manager: logs what the frame loop asks of it.
class CLoggingPad final : public input::IPad {
public:
    void Init() override {}
    void Shutdown() override {}
    // The suffix is the number of game updates finished so far. A first frame that reads the pad
    // before the game manager updates therefore logs "input:0"; reading it afterwards would log
    // "input:1".
    void Update(float) override { Log("input:" + std::to_string(GameUpdates())); }
    bool IsAvailable() const override { return true; }
    bool IsButtonHeld(uint32_t, int) const override { return false; }
    bool IsButtonPressed(uint32_t, int) const override { return false; }
    bool IsButtonReleased(uint32_t, int) const override { return false; }
    float GetAxis(uint32_t, int) const override { return 0.0f; }
    const char* GetDeviceName(int) const override { return ""; }
    int GetMaxDevices() const override { return 4; }
    bool IsDeviceConnected(int) const override { return false; }
    bool HasFocusedDevice() const override { return false; }
    void Vibrate(float, float, float) override {}
    void StopVibration() override { Log("vibration:stop"); }
    void PauseVibration() override { Log("vibration:pause"); }
    void RestoreVibration() override { Log("vibration:restore"); }
    void SetVibrationEnabled(bool) override {}
    void UpdateVibration(float) override {}
};

// Static storage: the fixture lends its address to the input manager in each SetUp, so the pad
// outlives every manager instance that points at it.
CLoggingPad g_pad;

// The game as rich presence sees it: the mode's name, logged when asked.
class CTestGameFlowServices final : public IGameFlowServices {
public:
    const char* GetGameModeName() const override {
        Log("richpresence");
        return "";
    }
};

CTestGameFlowServices s_richPresenceGame;

// The game manager's current mode, paused and stepping as the test says.
class CFrameTestMode final : public CGameModeBase {
public:
    // The name has to match the one InstallGameMode requests, since the manager is asked for the
    // mode by name.
    CFrameTestMode() : CGameModeBase("INGAME_MENU") {}
    bool IsPaused() const override { return g_world.bPaused; }
    // Flips the shared flag and returns the new state, which is the value of the assignment.
    bool TogglePause() override { return g_world.bPaused = !g_world.bPaused; }
    bool UpdatesWhilePaused() const override { return g_world.bStepsWhilePaused; }
};

// Adds the mode, requests it by name and switches at once, so it is current before the test's
// first frame. None of this counts as a game update: tests still see a count of 0 afterwards. A
// failed assertion here leaves just this function, not the calling SetUp.
void InstallGameMode() {
    CGameManager* pGame = CGameManager::GetInstance();
    ASSERT_TRUE(pGame->AddGameMode(base::mem::New<CFrameTestMode>(base::mem::E_ALLOC_LOGIC), false));
    pGame->RequestGameMode(base::global::CRntString("INGAME_MENU"));
    pGame->SwitchGameMode();
}

void InstallEngine() {
    // The engine over logging draw services, without a device.
    g_world.services.pfnOnOption = [](int iSlot, const char* szKey, const float* pValues) {
        Log("slot" + std::to_string(iSlot) + ":" + szKey);
        // Reads exactly four floats from the pointer, so an option reported here must supply four.
        // They are copied because the tests compare them after the frame has ended.
        g_world.slotOptions.emplace_back(szKey, std::vector<float>(pValues, pValues + 4));
    };
    CEngine::GetInstance()->InitWith(managertest::NewLoggingSceneManager(g_world.services));
    // Logs the step names the engine reports, "engine:update", "engine:render" and
    // "engine:endframe", which gives the tests one log for the order of game, input and engine
    // work.
    CEngine::SetFrameObserver([](const char* szStep, float fStep) {
        Log(std::string("engine:") + szStep);
        if (std::string(szStep) == "update") g_world.engineSteps.push_back(fStep);
    });
}

void RemoveEngine() {
    // The observer goes first, so shutting the engine down cannot add entries to the log. The
    // pointer check lets this run twice: one test removes the engine itself and TearDown then
    // calls it again.
    CEngine::SetFrameObserver(nullptr);
    if (CEngine* pEngine = CEngine::GetInstancePtr()) pEngine->Shutdown();
    CEngine::DestroyInstance();
}

// The cinematic switch lives in the render system.
void SetCinematic(bool bOn) {
    // Called for its side effect: the render system has to exist before the engine is told to
    // change the switch it holds.
    engine::render::CRenderSystem::GetInstance();
    CEngine::GetInstance()->SetCinematicMode(bOn);
}

// An id of the cutscene group (1) and one of group 0, each holding a file of
// a scratch folder and loaded; Discarded tells whether group 1 went idle.
class CCachedFile {
public:
    // Builds the cacher's state bottom-up: the file on disk, the device that reads it, the two
    // ids, then their file. Pool01 is only prepared here; the commit inside Load brings in both
    // ids, so both are loaded when the constructor returns.
    CCachedFile() {
        const std::filesystem::path dir = std::filesystem::current_path() / "scratch_filecacher";
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the four bytes are on disk
        // before the cacher reads them.
        std::ofstream(dir / "take.bin") << "take";
        m_pDevice = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                           (dir.string() + "/").c_str());
        base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("rom"), m_pDevice);
        pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
        CFileCacher* pCacher = CFileCacher::GetInstance();
        EXPECT_TRUE(pCacher->RegisterId("Scene01", 1));
        EXPECT_TRUE(pCacher->RegisterId("Pool01", 0));
        EXPECT_TRUE(pCacher->AddFile("Scene01", "take.bin"));
        EXPECT_TRUE(pCacher->AddFile("Pool01", "take.bin"));
        EXPECT_TRUE(pCacher->Prepare("Pool01"));
        Load();
    }
    // Runs before the fixture's TearDown, as the object is a local of the test. The cacher goes
    // before the file manager and its devices, because it reads through them.
    ~CCachedFile() {
        CFileCacher::DestroyInstance();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        base::packages::CPackLoader::DestroyInstance();
    }
    // Also called by a test after a discard, to bring Scene01 back from idle. The commit follows
    // the prepare directly, so callers can check the state without running a frame.
    void Load() {
        EXPECT_TRUE(CFileCacher::GetInstance()->Prepare("Scene01"));
        EXPECT_TRUE(CFileCacher::GetInstance()->Commit(CFileCacher::E_COMMIT_HERE));
    }
    // The found id is dereferenced unchecked, which relies on the constructor having registered it
    // and on the cacher still existing.
    bool Discarded() const {
        return CFileCacher::GetInstance()->FindId("Scene01")->m_iState == CFileCacher::E_STATE_IDLE;
    }
    // Guards against a discard that empties the whole cacher: Pool01 holds the same file but
    // belongs to group 0.
    bool OtherGroupKept() const {
        return CFileCacher::GetInstance()->FindId("Pool01")->m_iState == CFileCacher::E_STATE_LOADED;
    }

private:
    base::file::CDeviceWin* m_pDevice = nullptr;
};

// The game manager's motion blur also sets a slot option each frame.
void DropMotionBlurOptions() {
    auto& options = g_world.slotOptions;
    // Erasing this way keeps the order of the rest, so after one frame index 0 is DOF_CFG and
    // index 1 is ENABLE_SCENE_POSTPROCESS.
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [](const auto& option) { return option.first == "MOTION_BLUR_LEVEL"; }),
                  options.end());
}

// Compares whole entries, not prefixes: "input:0" does not count an "input:1" from a later frame.
int Count(const std::string& s) {
    int n = 0;
    for (const auto& entry : g_world.log) n += entry == s ? 1 : 0;
    return n;
}

}  // namespace

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before InstallEngine, which stores its option callback inside
        // g_world.services; a later reset would wipe that callback.
        g_world = SWorld();
        base::global::ResetStringAllocStats();
        InstallEngine();
        input::CInputManager::GetInstance()->SetPad(&g_pad);
        input::CInputManager::GetInstance()->SetCollectHook([] { Log("collect"); });
        input::CInputManager::GetInstance()->SetDispatchHook([](float) { Log("dispatch"); });
        // The loop carries state from one frame to the next, such as the collector timer, so it is
        // reset before and after each test.
        ResetFrameLoop();
        ASSERT_NE(CGameManager::GetInstance(), nullptr);
        InstallGameMode();
        // The old timer is dropped and the clock set before the ticks are initialised. The timer
        // then starts at 5000, and a first frame of 16 ms measures a step of 0.016 s rather than
        // the distance from an earlier test's clock.
        CFrameTimer::DestroyInstance();
        win32::SetTestClock(5000);
        CFrameTimer::GetInstance()->InitTicks();
    }
    // Also runs after tests that have already destroyed some of these singletons, such as the
    // input manager, the engine and the game manager, so each call here has to cope with an
    // instance that is gone. The real clock comes back last, after the frame timer that used the
    // test clock.
    void TearDown() override {
        CCutsceneDirector::DestroyInstance();
        CFileCacher::DestroyInstance();
        input::CInputManager::DestroyInstance();
        RemoveEngine();
        engine::render::CRenderSystem::DestroyInstance();
        CGameManager::DestroyInstance();
        ResetFrameLoop();
        CFrameTimer::DestroyInstance();
        base::stats::CStatsRegistry::DestroyInstance();
        win32::UseRealClock();
    }

    static int StatCount() {
        // Asks for the existing instance instead of making one, so that looking does not create
        // the registry the frame is expected to create. No registry counts as 0 stats.
        const base::stats::CStatsRegistry* pStats = base::stats::CStatsRegistry::GetInstancePtr();
        return pStats != nullptr ? pStats->GetCount() : 0;
    }

    // Lets the given milliseconds pass, then runs one frame.
    static void Frame(uint32_t uMs = 16) {
        // The clock moves first, so the frame about to run sees uMs as its elapsed time. Nothing
        // else in the fixture advances it.
        win32::AdvanceTestClock(uMs);
        EXPECT_EQ(RunFrame(), 1);
    }
};

TEST_F(FrameLoopTest, FramesFinishTheAchievementStartUpAndDeliverTextOnlyWhileEnabled) {
    CAchievementManager* pAchievements = CAchievementManager::GetInstance();
    pAchievements->Init("");
    EXPECT_EQ(pAchievements->GetState(), CAchievementManager::E_STATE_STARTING);
    // Start-up runs on a real thread while the frame clock is frozen, so the loop sleeps a real
    // millisecond per frame to give that thread time. The bound of 2000 frames ends a stuck
    // start-up as a failed check instead of a hang.
    for (int i = 0; i < 2000 && !pAchievements->IsReady(); ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(pAchievements->IsReady());
    EXPECT_FALSE(CAchievementManager::HasStartupThread());
    CAchievementManager::DestroyInstance();

    // Static so the callback can count without a capture.
    static int s_iDelivered = 0;
    CVirtualKeyboard* pTextEntry = CVirtualKeyboard::GetInstance();
    ASSERT_TRUE(pTextEntry->Request([](uint32_t, const char*) { ++s_iDelivered; }, 0, 0, 0, 8));
    // Enter ends the entry while delivery is still off. The first frame leaves the result pending
    // and the first frame after enabling hands it over, once.
    pTextEntry->OnChar(CVirtualKeyboard::kCharEnter);
    Frame();
    EXPECT_EQ(s_iDelivered, 0) << "text entry is not enabled";
    pTextEntry->SetEnabled(true);
    Frame();
    EXPECT_EQ(s_iDelivered, 1);
    CVirtualKeyboard::DestroyInstance();
}

TEST_F(FrameLoopTest, StepsRunInOrder) {
    // Rich presence evaluates in its first update and asks for the mode then.
    CRichPresenceManager::GetInstance()->Init();
    CSignInManager::GetInstance()->SignIn(0, "");
    SetGameFlowServices(&s_richPresenceGame);
    // An accepted text entry is delivered by the frame's text-entry step.
    CVirtualKeyboard* pTextEntry = CVirtualKeyboard::GetInstance();
    pTextEntry->SetEnabled(true);
    ASSERT_TRUE(pTextEntry->Request([](uint32_t, const char*) { Log("textentry"); }, 0, 0, 0, 8));
    // Accepted before the frame, so "textentry" can only enter the log from the frame's own step.
    pTextEntry->Accept();
    Frame();
    CVirtualKeyboard::DestroyInstance();
    // The game manager updates between input and the depth of field.
    const std::vector<std::string> expected = {"richpresence",   "textentry",
                                               "input:0",        "collect",
                                               "dispatch",       "slot0:MOTION_BLUR_LEVEL",
                                               "slot0:DOF_CFG",  "slot0:ENABLE_SCENE_POSTPROCESS",
                                               "engine:update",  "engine:render",
                                               "engine:endframe"};
    // Compares the complete log, so an extra, missing or moved step fails. A step added to the
    // frame loop that logs through these fakes has to be added to the list at its place.
    EXPECT_EQ(g_world.log, expected);
    EXPECT_NE(CFileCacher::GetInstancePtr(), nullptr) << "the frame makes the file cacher";
    // The services pointer is global, so it is cleared before later tests run frames that could
    // ask it for a mode name.
    SetGameFlowServices(nullptr);
    CSignInManager::DestroyInstance();
    CRichPresenceManager::DestroyInstance();
    EXPECT_EQ(StatCount(), 3);  // NUM_ALLOCS, NUM_ALLOCS_AVERAGE, NUM_ALLOCS_MAX
    EXPECT_EQ(GameUpdates(), 1);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetStep(), 0.016f);
}

// 16 ms at scale 0.5 gives a step of 0.008 s. Game time shows the same value after one frame, so
// it adds up scaled steps and not clock time.
TEST_F(FrameLoopTest, TimeScaleOfTheGameManagerScalesTheStep) {
    CGameManager::GetInstance()->SetSlomo(0.5f, 0.0f);
    Frame(16);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetStep(), 0.008f);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetGameTime(), 0.008f);
}

// While a level loads, a frame still reports the allocation stats and advances the timer, but
// reads no input and updates neither game nor engine. The empty log covers all the logged steps at
// once.
TEST_F(FrameLoopTest, LevelLoadOnlyCountsAndTicks) {
    CGameManager::GetInstance()->SetLoading(true);
    Frame(16);
    EXPECT_TRUE(g_world.log.empty());
    EXPECT_EQ(GameUpdates(), 0);
    EXPECT_EQ(StatCount(), 3);
    // SetUp reset the ring, so one frame moves its index from 0 to 1.
    EXPECT_EQ(base::global::g_iStringAllocsFrame.load(), 1);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetGameTime(), 0.016f);
}

// Unlike a level load, the engine's loading screen holds back the engine steps alone: the game
// update runs and the file cacher is still made.
TEST_F(FrameLoopTest, LoadingScreenSkipsTheEngineButNotTheGame) {
    CEngine::GetInstance()->SetLoadingScreen(true);
    Frame();
    EXPECT_EQ(GameUpdates(), 1);
    EXPECT_EQ(Count("engine:update"), 0);
    EXPECT_EQ(Count("engine:render"), 0);
    EXPECT_NE(CFileCacher::GetInstancePtr(), nullptr);
}

TEST_F(FrameLoopTest, AllocationRingReportsAndAdvances) {
    using base::global::g_aStringAllocsPerFrame;
    using base::global::g_iStringAllocsFrame;
    // Slot i holds i, so each reported figure points to a distinct source: 29 is the current slot
    // and also the maximum, and 435 / 30 = 14.5 is the average over the whole ring.
    for (int i = 0; i < 30; ++i) g_aStringAllocsPerFrame[i].store(i);  // sum 435, max 29
    g_iStringAllocsFrame.store(29);
    Frame();
    EXPECT_EQ(StatCount(), 3);
    EXPECT_FLOAT_EQ(base::stats::GetStat("NUM_ALLOCS"), 29.0f);
    EXPECT_FLOAT_EQ(base::stats::GetStat("NUM_ALLOCS_AVERAGE"), 14.5f);  // sum / 30.0
    EXPECT_FLOAT_EQ(base::stats::GetStat("NUM_ALLOCS_MAX"), 29.0f);
    EXPECT_EQ(g_iStringAllocsFrame.load(), 0);  // after 29 comes 0
    // The slot the index moves to is cleared for the new frame, while slot 1 keeps its old count
    // until its turn comes.
    EXPECT_EQ(g_aStringAllocsPerFrame[0].load(), 0);
    EXPECT_EQ(g_aStringAllocsPerFrame[1].load(), 1);

    // Strings built during a frame land in its counter, which the next frame reports.
    base::global::CountStringAlloc(true);
    base::global::CountStringAlloc(true);
    Frame();
    // Slot 0 received the two counts above. The frame reports them, moves on to slot 1 and clears
    // the 1 left there.
    EXPECT_FLOAT_EQ(base::stats::GetStat("NUM_ALLOCS"), 2.0f);
    EXPECT_EQ(g_iStringAllocsFrame.load(), 1);
    EXPECT_EQ(g_aStringAllocsPerFrame[1].load(), 0);

    // A registry destroyed between frames is made again by the next report.
    base::stats::CStatsRegistry::DestroyInstance();
    Frame();
    EXPECT_EQ(g_iStringAllocsFrame.load(), 2);
    EXPECT_EQ(StatCount(), 3);
}

TEST_F(FrameLoopTest, CollectorStepsOnceWhenTheStepsPassHalfASecond) {
    // 64 ms frames: 7 frames are 0.448 s, the 8th passes 0.5 s.
    for (int i = 0; i < 7; ++i) Frame(64);
    EXPECT_FLOAT_EQ(GetCollectorTimer(), 0.448f);
    Frame(64);
    EXPECT_FLOAT_EQ(GetCollectorTimer(), 0.0f);  // stepped; the remainder is dropped
    for (int i = 0; i < 7; ++i) Frame(64);
    EXPECT_FLOAT_EQ(GetCollectorTimer(), 0.448f);
    Frame(64);
    EXPECT_FLOAT_EQ(GetCollectorTimer(), 0.0f);

    // Clamped 0.1 s steps step the collector once when they pass 0.5 s, not once a step.
    int iSteps = 0;
    // Each 1000 ms frame is clamped to 0.1 s, so six frames add up to 0.6 s. The count is one
    // whether the fifth frame at about 0.5 s triggers the step or the sixth does. The exact
    // comparison with 0.0 works because the timer is set to zero, not reduced.
    for (int i = 0; i < 6; ++i) {
        Frame(1000);
        iSteps += GetCollectorTimer() == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(iSteps, 1);
}

TEST_F(FrameLoopTest, CinematicFilesAreDiscardedTwentyFramesAfterLeaving) {
    CCachedFile cached;
    // A frame in cinematic mode sets the countdown to 20, and frames after leaving count it down.
    // After 19 of them the files are still loaded; the 20th discards group 1.
    SetCinematic(true);
    Frame();
    EXPECT_EQ(GetCinematicCountdown(), 20);
    SetCinematic(false);
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_FALSE(cached.Discarded());
    Frame();
    EXPECT_TRUE(cached.Discarded());
    EXPECT_TRUE(cached.OtherGroupKept());
    // Reloading and running 30 more frames shows that the discard happens once per departure and
    // does not repeat while cinematic mode stays off.
    cached.Load();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(cached.Discarded());

    // Returning to cinematic mode starts over; a paused mode holds the count.
    g_world.log.clear();
    SetCinematic(true);
    // A frame has to run while the switch is on, so that the loop sees the mode and sets the
    // countdown; switching on and off between two frames would not show this.
    Frame();
    SetCinematic(false);
    // Ten frames use up half the countdown. The next cinematic frame puts it back to 20, the 30
    // paused frames leave it there, and it then takes the full 20 unpaused frames to discard.
    for (int i = 0; i < 10; ++i) Frame();
    SetCinematic(true);
    Frame();
    SetCinematic(false);
    g_world.bPaused = true;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(GetCinematicCountdown(), 20);
    EXPECT_FALSE(cached.Discarded());
    g_world.bPaused = false;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(cached.Discarded());
}

TEST_F(FrameLoopTest, DepthOfFieldTable) {
    struct SCase {
        const char* szWhat;
        SDepthOfFieldInput input;
        float fNear;
        float fFar;
    };
    // The camera stands at x = 100 and the player fDistance further on, so the expected values
    // hold only if the distance between them is used and not the player's coordinate.
    auto player = [](float fDistance, bool bCameraPosition = true) {
        SDepthOfFieldInput in;
        in.bPlayer = in.bCamera = true;
        in.bCameraPosition = bCameraPosition;
        in.vCameraPosition[0] = 100.0f;
        in.vPlayerPosition[0] = 100.0f + fDistance;
        return in;
    };
    // Director state 3 is the one in which the cutscene values apply; the "director not playing"
    // row passes 2 and expects zeros.
    auto cutscene = [](const char* szName, const char* szTake, int iState = 3) {
        SDepthOfFieldInput in;
        in.bCutscene = true;
        in.bCutsceneActive = true;
        in.szCutsceneName = szName;
        in.szTakePath = szTake;
        in.iDirectorState = iState;
        return in;
    };
    // Has a cutscene but leaves it inactive, so the player's values for 4000 are expected.
    SDepthOfFieldInput inactiveCutscene = player(4000.0f);
    inactiveCutscene.bCutscene = true;
    // Sets player and camera beside an active cutscene; the cutscene's 5000 and 10000 must win.
    SDepthOfFieldInput activeWithPlayer = cutscene("quillane1", nullptr);
    activeWithPlayer.bPlayer = activeWithPlayer.bCamera = true;
    // The two player rows with a camera position fit near = 3000 + 0.75 * distance: 2000 gives
    // 4500 and 4000 gives 6000. Far lies 50000 beyond near in all player rows. Cutscene rows are
    // fixed pairs picked by exact name and, for corvaleth2 and corvaleth3, by the take number in
    // the path; a null path takes the "other" pair.
    const SCase cases[] = {
        {"player 2000", player(2000.0f), 4500.0f, 54500.0f},
        {"player 4000", player(4000.0f), 6000.0f, 56000.0f},
        {"camera without position", player(4000.0f, false), 6150.0f, 56150.0f},
        {"inactive cutscene", inactiveCutscene, 6000.0f, 56000.0f},
        {"active cutscene wins", activeWithPlayer, 5000.0f, 10000.0f},
        {"corvaleth1", cutscene("corvaleth1", "cs/01/a"), 6000.0f, 15000.0f},
        {"corvaleth2 take 01", cutscene("corvaleth2", "cs/corvaleth2/01/take"), 999999.0f, 9999999.0f},
        {"corvaleth2 other", cutscene("corvaleth2", "cs/corvaleth2/02/take"), 9000.0f, 40000.0f},
        {"corvaleth2 no take", cutscene("corvaleth2", nullptr), 9000.0f, 40000.0f},
        {"corvaleth3 take 02", cutscene("corvaleth3", "x/02/y"), 10000.0f, 30000.0f},
        {"corvaleth3 other", cutscene("corvaleth3", "x/01/y"), 5000.0f, 12000.0f},
        {"corvaleth4", cutscene("corvaleth4", ""), 6500.0f, 40000.0f},
        {"quillane2", cutscene("quillane2", ""), 6000.0f, 12000.0f},
        {"quillane3", cutscene("quillane3", ""), 8000.0f, 15000.0f},
        {"other cutscene", cutscene("intro", ""), 0.0f, 0.0f},
        {"case matters", cutscene("Quillane1", ""), 0.0f, 0.0f},
        {"director not playing", cutscene("quillane1", "", 2), 0.0f, 0.0f},
        {"nothing", SDepthOfFieldInput(), 0.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        // Prefilled with -1 so that an element left unwritten fails, even in the rows that expect
        // zeros.
        float aValue[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        ComputeDepthOfField(c.input, aValue);
        EXPECT_FLOAT_EQ(aValue[0], c.fNear) << c.szWhat;
        EXPECT_FLOAT_EQ(aValue[1], c.fFar) << c.szWhat;
        // The last two values are the same for all rows, including those with a near and far of
        // zero.
        EXPECT_FLOAT_EQ(aValue[2], 0.8f) << c.szWhat;
        EXPECT_FLOAT_EQ(aValue[3], 0.0f) << c.szWhat;
    }
}

TEST_F(FrameLoopTest, PostProcessSwitchFollowsTheActiveCutscene) {
    // The player and the camera come from the game manager; the player stands at the origin.
    CGameManager* pGame = CGameManager::GetInstance();
    AddTestComponent<CTestInputComponent>(pGame->CreateEntity("Hero", true), "INPUT");
    // The camera is 4000 away from the player, so the frame must give the same 6000 and 56000 as
    // the "player 4000" row of the table.
    test::AddCamera(pGame->CreateEntity("MainCamera", true), base::math::CVector3D(0.0f, 4000.0f, 0.0f),
                    base::math::CVector3D(0.0f, 0.0f, 1.0f));
    Frame();
    DropMotionBlurOptions();
    ASSERT_EQ(g_world.slotOptions.size(), 2u);
    EXPECT_EQ(g_world.slotOptions[0].second, (std::vector<float>{6000.0f, 56000.0f, 0.8f, 0.0f}));
    // Just the first value is the switch, 1 for on. The other three repeat those of the depth of
    // field option.
    EXPECT_EQ(g_world.slotOptions[1].second, (std::vector<float>{1.0f, 56000.0f, 0.8f, 0.0f}));
    g_world.slotOptions.clear();
}

TEST_F(FrameLoopTest, ACutscenePlayingThroughAFrameTakesItsDepthOfFieldAndDropsThePostProcess) {
    CGameManager* pGame = CGameManager::GetInstance();
    AddTestComponent<CTestInputComponent>(pGame->CreateEntity("Hero", true), "INPUT");
    test::AddCamera(pGame->CreateEntity("MainCamera", true), base::math::CVector3D(0.0f, 4000.0f, 0.0f),
                    base::math::CVector3D(0.0f, 0.0f, 1.0f));
    // The director plays a run of one stage, and the cutscene player plays one of the table's cutscenes.
    CCutsceneDirector* pDirector = CCutsceneDirector::GetInstance();
    ASSERT_TRUE(pDirector->SetNumStages(1));
    pDirector->SetStageCfg(0, base::global::CRntString(""), base::global::CRntString("corvaleth1"),
                           base::global::CRntString(""), base::global::CRntString("LevelA"),
                           base::global::CRntString("RoomA"));
    // Prepare and Play are each followed by an update, after which the director reports that it is
    // playing. The cutscene's values need both this and a current cutscene in the player below.
    pDirector->Prepare();
    pDirector->Update();
    pDirector->Play();
    pDirector->Update();
    ASSERT_TRUE(pDirector->IsPlaying());
    CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstance();
    pCutscenes->Play(base::global::CRntString("corvaleth1"), 0, false, CCutscenePlayer::kCacherSync);
    ASSERT_NE(pCutscenes->GetCurrent(), nullptr);
    ASSERT_TRUE(pCutscenes->GetCurrent()->IsPlaying());

    Frame();
    // Checked again after the frame: had the frame ended the run or the cutscene, the values below
    // would not be testing a playing cutscene.
    EXPECT_TRUE(pDirector->IsPlaying());
    ASSERT_NE(pCutscenes->GetCurrent(), nullptr);
    DropMotionBlurOptions();
    ASSERT_EQ(g_world.slotOptions.size(), 2u);
    // Near is 6000 for corvaleth1 and for a player 4000 away alike, so it is the far value, 15000
    // instead of 56000, that proves the cutscene was used.
    EXPECT_EQ(g_world.slotOptions[0].second, (std::vector<float>{6000.0f, 15000.0f, 0.8f, 0.0f}));
    EXPECT_EQ(g_world.slotOptions[1].second, (std::vector<float>{0.0f, 15000.0f, 0.8f, 0.0f}));
    // TearDown does not destroy the cutscene player, so it has to go here or it would reach the
    // next test.
    CCutscenePlayer::DestroyInstance();
    CCutsceneDirector::DestroyInstance();
}

TEST_F(FrameLoopTest, EngineFrameAndPausedRepaint) {
    // Three calls, three cases: a running mode passes the step on, a paused mode passes 0, and a
    // paused mode that updates while paused passes the step again.
    UpdateEngineFrame(0.02f);
    g_world.bPaused = true;
    UpdateEngineFrame(0.02f);
    g_world.bStepsWhilePaused = true;
    UpdateEngineFrame(0.02f);
    EXPECT_EQ(g_world.engineSteps, (std::vector<float>{0.02f, 0.0f, 0.02f}));
    // The director loading in the foreground (behind its loading screen) holds the engine frame.
    CCutsceneDirector* pDirector = CCutsceneDirector::GetInstance();
    ASSERT_TRUE(pDirector->SetNumStages(1));
    pDirector->SetStageCfg(0, base::global::CRntString(""), base::global::CRntString("cutscenes/stage.bqvcu"),
                           base::global::CRntString(""), base::global::CRntString("LevelA"),
                           base::global::CRntString("RoomA"));
    // Set before Prepare, and no director update follows, so the director is still loading when
    // the engine frame is asked for.
    pDirector->SetLoadingScreen(true);
    pDirector->Prepare();
    ASSERT_TRUE(pDirector->IsLoading());
    UpdateEngineFrame(0.02f);
    // Still the three updates from above: the fourth call did not reach the engine.
    EXPECT_EQ(Count("engine:update"), 3);
    CCutsceneDirector::DestroyInstance();

    g_world.log.clear();
    g_world.engineSteps.clear();
    // The mode is still paused and still set to step while paused, yet the engine receives 0.0. A
    // repaint redraws without moving time on, where UpdateEngineFrame would have passed 0.02.
    EXPECT_EQ(RepaintPaused(), 0);
    EXPECT_EQ(g_world.log, (std::vector<std::string>{"engine:update", "engine:render", "engine:endframe"}));
    EXPECT_EQ(g_world.engineSteps, (std::vector<float>{0.0f}));
    CEngine::GetInstance()->SetLoadingScreen(true);
    g_world.log.clear();
    // Under the loading screen the repaint is dropped as a whole, including the end of the frame.
    RepaintPaused();
    EXPECT_TRUE(g_world.log.empty());
}

// The master group's volume of the program's sound system.
float MasterVolume() {
    FMOD::System* pFmod =
        static_cast<sound::CSoundSystemFMOD*>(sound::CSoundManager::GetInstance()->GetSoundSystem())->GetFmodSystem();
    FMOD::ChannelGroup* pMaster = nullptr;
    float fVolume = -1.0f;
    if (pFmod->getMasterChannelGroup(&pMaster) == FMOD_OK) pMaster->getVolume(&fVolume);
    return fVolume;
}

TEST_F(FrameLoopTest, FocusLossPausesAndItsReturnResumes) {
    FMOD::test::SetManualClock(true);
    // With an empty driver list the test does not depend on the machine's audio hardware; the
    // sound system must still come up, which is asserted below.
    FMOD::test::SetDrivers({});
    sound::CSoundManager::GetInstance()->InitWithDevice(nullptr);
    ASSERT_NE(sound::CSoundManager::GetInstance()->GetSoundSystem(), nullptr);
    EXPECT_FALSE(IsRepaintOnly());
    OnFocusGained();  // not lost: nothing
    EXPECT_TRUE(g_world.log.empty());
    CGameManager* pGame = CGameManager::GetInstance();
    // The second call must change nothing: the log holds one loss and the pause count stays at 1.
    OnFocusLost();
    OnFocusLost();
    // The first pause reason stops the vibration, then the focus loss pauses and stops it.
    const std::vector<std::string> lost = {"vibration:stop", "vibration:pause", "vibration:stop"};
    EXPECT_EQ(g_world.log, lost);
    EXPECT_EQ(MasterVolume(), 0.0f);
    EXPECT_FALSE(input::CInputManager::GetInstance()->IsEnabled());
    EXPECT_TRUE(IsFocusLost());
    EXPECT_TRUE(IsRepaintOnly());
    EXPECT_EQ(pGame->GetPauseRequestCount(), 1);  // "LostFocus", once
    // The paused scale is tiny but not zero.
    EXPECT_FLOAT_EQ(pGame->GetTimeScale(), 0.00001f);

    g_world.log.clear();
    OnFocusGained();
    OnFocusGained();
    const std::vector<std::string> gained = {"vibration:restore"};
    EXPECT_EQ(g_world.log, gained);
    EXPECT_EQ(MasterVolume(), 1.0f);
    EXPECT_TRUE(input::CInputManager::GetInstance()->IsEnabled());
    EXPECT_FALSE(IsRepaintOnly());
    EXPECT_EQ(pGame->GetPauseRequestCount(), 0);
    EXPECT_FLOAT_EQ(pGame->GetTimeScale(), 1.0f);

    // Another pause reason keeps the game repainting after the focus returns.
    OnFocusLost();
    // The second argument withdraws the reason when true and raises it when false. The returning
    // focus takes back its own reason only, so "Menu" keeps the game repainting until it is
    // withdrawn.
    pGame->SetPauseRequest(base::global::CStrId("Menu"), false);
    OnFocusGained();
    EXPECT_TRUE(IsRepaintOnly());
    pGame->SetPauseRequest(base::global::CStrId("Menu"), true);
    EXPECT_FALSE(IsRepaintOnly());

    // An in-game menu keeps the sound paused on return.
    g_world.log.clear();
    OnFocusLost();
    // The mode pauses after the focus was lost. The log is cleared once more so that only the
    // return is compared: vibration and input come back, while the master volume stays at 0.
    g_world.bPaused = true;
    g_world.log.clear();
    OnFocusGained();
    EXPECT_EQ(g_world.log, (std::vector<std::string>{"vibration:restore"}));
    EXPECT_EQ(MasterVolume(), 0.0f);
    EXPECT_TRUE(input::CInputManager::GetInstance()->IsEnabled());
    // The sound manager is destroyed while the FMOD test settings still hold; they are reset
    // afterwards for the next test.
    sound::CSoundManager::DestroyInstance();
    FMOD::test::Reset();
}

TEST_F(FrameLoopTest, DisabledInputReadsNoPadAndFeedsNoObserver) {
    input::CInputManager::GetInstance()->SetEnabled(false);
    Frame();
    // "input:0" is the entry a pad read in this first frame would leave. The game update does not
    // depend on input and still runs.
    EXPECT_EQ(Count("input:0"), 0);
    EXPECT_EQ(Count("collect"), 0);
    EXPECT_EQ(Count("dispatch"), 0);
    EXPECT_EQ(GameUpdates(), 1);

    // Focus lost with input already off pauses the vibration; only the game
    // manager's first pause reason stops it.
    OnFocusLost();
    // With input on, the focus loss logs two stops, as in the test above; here there is one,
    // because input was already off.
    EXPECT_EQ(Count("vibration:pause"), 1);
    EXPECT_EQ(Count("vibration:stop"), 1);

    // Without a pad the observer hooks still run.
    input::CInputManager::GetInstance()->SetEnabled(true);
    // Removing the pad differs from disabling input: the pad read is skipped, but collect and
    // dispatch still run once in the frame.
    input::CInputManager::GetInstance()->SetPad(nullptr);
    g_world.log.clear();
    Frame();
    EXPECT_EQ(Count("collect"), 1);
    EXPECT_EQ(Count("dispatch"), 1);
}

TEST_F(FrameLoopTest, EmptySeamsStillRunFrames) {
    // Nor a game manager: the clock runs at scale 1 and nothing pauses.
    input::CInputManager::DestroyInstance();
    RemoveEngine();
    CGameManager::DestroyInstance();
    for (int i = 0; i < 3; ++i) Frame();
    OnFocusLost();
    OnFocusGained();
    EXPECT_FALSE(IsRepaintOnly());
    EXPECT_EQ(RepaintPaused(), 0);
    // Three frames of 16 ms at scale 1 give 0.048 s.
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetGameTime(), 0.048f);
}

TEST_F(FrameLoopTest, PumpRunsOneGameUpdatePerSyntheticPaint) {
    // Clears the variable so that a value from the surrounding environment cannot interfere with
    // the limit of 7 frames set below.
    unsetenv("HEADLESS_FRAMES");
    win32::ResetWindowStandIn();
    ResetWindowLayer();
    // The hooks are global, so they are emptied before and after the test; a leftover hook would
    // be called from another test's window.
    WindowHooks = SWindowHooks();
    win32::SetHeadlessFrameLimit(7);
    WindowHooks.RepaintHook = &RepaintPaused;
    // Nothing is paused here, so the query answers false and paints go to RunFrame. A paint sent
    // to RepaintPaused would still end an engine frame but leave the game update count behind,
    // which is why both counts are checked.
    WindowHooks.RepaintQueryHook = &IsRepaintOnly;
    CreateMainWindow(320, 200, &RunFrame);
    PumpMessages();
    EXPECT_EQ(GameUpdates(), 7);
    EXPECT_EQ(Count("engine:endframe"), 7);
    DestroyMainWindow();
    WindowHooks = SWindowHooks();
    ResetWindowLayer();
    win32::ResetWindowStandIn();
}
