// The frame loop through its seams, on the frozen test clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/window/FrameTimer.h"
#include "app/window/WindowLayer.h"
#include "base/global/StringAllocStats.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"

namespace {

// What the fake subsystems answer and what they saw.
struct SWorld
{
    std::vector<std::string> log;
    std::vector<float> steps;  // steps handed to the game manager
    std::vector<float> engineSteps;
    std::vector<std::pair<std::string, float>> stats;
    std::vector<std::pair<std::string, std::vector<float>>> slotOptions;
    float fTimeScale = 1.0f;
    bool bLevelLoading = false;
    bool bLoadingScreen = false;
    bool bPaused = false;
    bool bStepsWhilePaused = false;
    bool bDirectorLoading = false;
    bool bCinematic = false;
    bool bInputEnabled = true;
    int iPauseRequests = 0;
    SDepthOfFieldInput dof;
};

SWorld g_world;

void Log(const std::string& s) { g_world.log.push_back(s); }

void InstallSeams()
{
    SSystemSeams& s = g_SystemSeams;
    s = SSystemSeams();
    s.SetStat = [](const char* szName, float fValue) { g_world.stats.emplace_back(szName, fValue); };
    s.GetTimeScale = [] { return g_world.fTimeScale; };
    s.IsLevelLoading = [] { return g_world.bLevelLoading; };
    s.UpdateGameManager = [](float fStep) {
        Log("gamemanager");
        g_world.steps.push_back(fStep);
    };
    s.GetPauseRequestCount = [] { return g_world.iPauseRequests; };
    s.SetSlomo = [](float fScale, float fBlend) { Log("slomo:" + std::to_string(fScale) + "/" + std::to_string(fBlend)); };
    s.SetPauseRequest = [](const char* szName, bool bRemove) {
        Log(std::string(bRemove ? "unpause:" : "pause:") + szName);
        g_world.iPauseRequests += bRemove ? -1 : 1;
    };
    s.IsGameModePaused = [] { return g_world.bPaused; };
    s.GameModeStepsWhilePaused = [] { return g_world.bStepsWhilePaused; };
    s.GetDepthOfFieldInput = [](SDepthOfFieldInput* pInput) {
        *pInput = g_world.dof;
        return true;
    };
    s.IsCutsceneDirectorLoading = [] { return g_world.bDirectorLoading; };
    s.TouchSignInLock = [] { Log("signin"); };
    s.UpdateRichPresence = [](float) { Log("richpresence"); };
    s.UpdateScoreboards = [] { Log("scoreboards"); };
    s.StepAchievements = [] { Log("achievements"); };
    s.UpdateTextEntry = [] { Log("textentry"); };
    s.UpdateInput = [](float) { Log("input"); };
    s.IsInputEnabled = [] { return g_world.bInputEnabled; };
    s.SetInputEnabled = [](bool bEnabled) {
        Log(bEnabled ? "input:on" : "input:off");
        g_world.bInputEnabled = bEnabled;
    };
    s.PausePadVibration = [] { Log("vibration:pause"); };
    s.RestorePadVibration = [] { Log("vibration:restore"); };
    s.StopPadVibration = [] { Log("vibration:stop"); };
    s.SetSceneSlotOption = [](int iSlot, const char* szKey, const float aValue[4]) {
        Log("slot" + std::to_string(iSlot) + ":" + szKey);
        g_world.slotOptions.emplace_back(szKey, std::vector<float>(aValue, aValue + 4));
    };
    s.IsLoadingScreenActive = [] { return g_world.bLoadingScreen; };
    s.IsCinematicMode = [] { return g_world.bCinematic; };
    s.EngineUpdate = [](float fStep) {
        Log("engine:update");
        g_world.engineSteps.push_back(fStep);
    };
    s.EngineRender = [] { Log("engine:render"); };
    s.EngineEndFrame = [] { Log("engine:endframe"); };
    s.StepScriptCollector = [] { Log("collector"); };
    s.UpdateFileCacher = [] { Log("filecacher"); };
    s.DiscardFileCacherGroup = [](int iGroup) { Log("discard:" + std::to_string(iGroup)); };
    s.PauseAllStreams = [] { Log("streams:pause"); };
    s.ResumeAllStreams = [] { Log("streams:resume"); };
    s.SetMasterMute = [](bool bMute) { Log(bMute ? "mute" : "unmute"); };
}

int Count(const std::string& s)
{
    int n = 0;
    for (const auto& entry : g_world.log) n += entry == s ? 1 : 0;
    return n;
}

} // namespace

class FrameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_world = SWorld();
        base::global::ResetStringAllocStats();
        InstallSeams();
        ResetFrameLoop();
        CFrameTimer::DestroyInstance();
        win32::SetTestClock(5000);
        CFrameTimer::GetInstance()->InitTicks();
    }
    void TearDown() override
    {
        g_SystemSeams = SSystemSeams();
        ResetFrameLoop();
        CFrameTimer::DestroyInstance();
        win32::UseRealClock();
    }

    // Lets the given milliseconds pass, then runs one frame.
    static void Frame(uint32_t uMs = 16)
    {
        win32::AdvanceTestClock(uMs);
        EXPECT_EQ(RunFrame(), 1);
    }
};

TEST_F(FrameLoopTest, StepsRunInOrder)
{
    Frame();
    const std::vector<std::string> expected = {
        "signin", "richpresence", "scoreboards", "achievements", "textentry", "input", "gamemanager",
        "slot0:DOF_CFG", "slot0:ENABLE_SCENE_POSTPROCESS", "engine:update", "engine:render", "engine:endframe",
        "filecacher"};
    EXPECT_EQ(g_world.log, expected);
    ASSERT_EQ(g_world.stats.size(), 3u);
    EXPECT_EQ(g_world.stats[0].first, "NUM_ALLOCS");
    EXPECT_EQ(g_world.stats[1].first, "NUM_ALLOCS_AVERAGE");
    EXPECT_EQ(g_world.stats[2].first, "NUM_ALLOCS_MAX");
    ASSERT_EQ(g_world.steps.size(), 1u);
    EXPECT_FLOAT_EQ(g_world.steps[0], 0.016f);
}

TEST_F(FrameLoopTest, TimeScaleOfTheGameManagerScalesTheStep)
{
    g_world.fTimeScale = 0.5f;
    Frame(16);
    ASSERT_EQ(g_world.steps.size(), 1u);
    EXPECT_FLOAT_EQ(g_world.steps[0], 0.008f);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetGameTime(), 0.008f);
}

TEST_F(FrameLoopTest, LevelLoadOnlyCountsAndTicks)
{
    g_world.bLevelLoading = true;
    Frame(16);
    EXPECT_TRUE(g_world.log.empty());
    EXPECT_EQ(g_world.stats.size(), 3u);
    EXPECT_EQ(base::global::g_iStringAllocsFrame.load(), 1);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetGameTime(), 0.016f);
}

TEST_F(FrameLoopTest, LoadingScreenSkipsTheEngineButNotTheGame)
{
    g_world.bLoadingScreen = true;
    Frame();
    EXPECT_EQ(Count("gamemanager"), 1);
    EXPECT_EQ(Count("engine:update"), 0);
    EXPECT_EQ(Count("engine:render"), 0);
    EXPECT_EQ(Count("filecacher"), 1);
}

TEST_F(FrameLoopTest, AllocationRingReportsAndAdvances)
{
    using base::global::g_aStringAllocsPerFrame;
    using base::global::g_iStringAllocsFrame;
    for (int i = 0; i < 30; ++i) g_aStringAllocsPerFrame[i].store(i);  // sum 435, max 29
    g_iStringAllocsFrame.store(29);
    Frame();
    ASSERT_EQ(g_world.stats.size(), 3u);
    EXPECT_FLOAT_EQ(g_world.stats[0].second, 29.0f);
    EXPECT_FLOAT_EQ(g_world.stats[1].second, 14.5f);  // sum / 30.0
    EXPECT_FLOAT_EQ(g_world.stats[2].second, 29.0f);
    EXPECT_EQ(g_iStringAllocsFrame.load(), 0);  // after 29 comes 0
    EXPECT_EQ(g_aStringAllocsPerFrame[0].load(), 0);
    EXPECT_EQ(g_aStringAllocsPerFrame[1].load(), 1);

    // Strings built during a frame land in its counter, which the next frame reports.
    base::global::CountStringAlloc(true);
    base::global::CountStringAlloc(true);
    g_world.stats.clear();
    Frame();
    ASSERT_EQ(g_world.stats.size(), 3u);
    EXPECT_FLOAT_EQ(g_world.stats[0].second, 2.0f);
    EXPECT_EQ(g_iStringAllocsFrame.load(), 1);
    EXPECT_EQ(g_aStringAllocsPerFrame[1].load(), 0);

    // Without a statistics registry the ring still advances once a frame.
    g_SystemSeams.SetStat = nullptr;
    Frame();
    EXPECT_EQ(g_iStringAllocsFrame.load(), 2);
}

TEST_F(FrameLoopTest, CollectorStepsOnceWhenTheStepsPassHalfASecond)
{
    // 64 ms frames: 7 frames are 0.448 s, the 8th passes 0.5 s.
    for (int i = 0; i < 7; ++i) Frame(64);
    EXPECT_EQ(Count("collector"), 0);
    Frame(64);
    EXPECT_EQ(Count("collector"), 1);
    EXPECT_FLOAT_EQ(GetCollectorTimer(), 0.0f);  // the remainder is dropped
    for (int i = 0; i < 7; ++i) Frame(64);
    EXPECT_EQ(Count("collector"), 1);
    Frame(64);
    EXPECT_EQ(Count("collector"), 2);

    // Even a clamped 0.1 s step at scale 1 steps the collector at most once a frame.
    g_world.log.clear();
    for (int i = 0; i < 6; ++i) Frame(1000);
    EXPECT_EQ(Count("collector"), 1);
}

TEST_F(FrameLoopTest, CinematicFilesAreDiscardedTwentyFramesAfterLeaving)
{
    g_world.bCinematic = true;
    Frame();
    EXPECT_EQ(GetCinematicCountdown(), 20);
    g_world.bCinematic = false;
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_EQ(Count("discard:1"), 0);
    Frame();
    EXPECT_EQ(Count("discard:1"), 1);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Count("discard:1"), 1);

    // Returning to cinematic mode starts over; a paused mode holds the count.
    g_world.log.clear();
    g_world.bCinematic = true;
    Frame();
    g_world.bCinematic = false;
    for (int i = 0; i < 10; ++i) Frame();
    g_world.bCinematic = true;
    Frame();
    g_world.bCinematic = false;
    g_world.bPaused = true;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(GetCinematicCountdown(), 20);
    g_world.bPaused = false;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Count("discard:1"), 1);
}

TEST_F(FrameLoopTest, DepthOfFieldTable)
{
    struct SCase
    {
        const char* szWhat;
        SDepthOfFieldInput input;
        float fNear;
        float fFar;
    };
    auto player = [](float fDistance, bool bCameraPosition = true) {
        SDepthOfFieldInput in;
        in.bPlayer = in.bCamera = true;
        in.bCameraPosition = bCameraPosition;
        in.vCameraPosition[0] = 100.0f;
        in.vPlayerPosition[0] = 100.0f + fDistance;
        return in;
    };
    auto cutscene = [](const char* szName, const char* szTake, int iState = 3) {
        SDepthOfFieldInput in;
        in.bCutscene = true;
        in.bCutsceneActive = true;
        in.szCutsceneName = szName;
        in.szTakePath = szTake;
        in.iDirectorState = iState;
        return in;
    };
    SDepthOfFieldInput inactiveCutscene = player(4000.0f);
    inactiveCutscene.bCutscene = true;
    SDepthOfFieldInput activeWithPlayer = cutscene("quillane1", nullptr);
    activeWithPlayer.bPlayer = activeWithPlayer.bCamera = true;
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
        float aValue[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        ComputeDepthOfField(c.input, aValue);
        EXPECT_FLOAT_EQ(aValue[0], c.fNear) << c.szWhat;
        EXPECT_FLOAT_EQ(aValue[1], c.fFar) << c.szWhat;
        EXPECT_FLOAT_EQ(aValue[2], 0.8f) << c.szWhat;
        EXPECT_FLOAT_EQ(aValue[3], 0.0f) << c.szWhat;
    }
}

TEST_F(FrameLoopTest, PostProcessSwitchFollowsTheActiveCutscene)
{
    g_world.dof.bPlayer = g_world.dof.bCamera = true;
    Frame();
    ASSERT_EQ(g_world.slotOptions.size(), 2u);
    EXPECT_EQ(g_world.slotOptions[1].second, (std::vector<float>{1.0f, 54500.0f, 0.8f, 0.0f}));
    g_world.slotOptions.clear();
    g_world.dof.bCutscene = g_world.dof.bCutsceneActive = true;
    g_world.dof.szCutsceneName = "corvaleth1";
    g_world.dof.iDirectorState = 3;
    Frame();
    ASSERT_EQ(g_world.slotOptions.size(), 2u);
    EXPECT_EQ(g_world.slotOptions[0].second, (std::vector<float>{6000.0f, 15000.0f, 0.8f, 0.0f}));
    EXPECT_EQ(g_world.slotOptions[1].second, (std::vector<float>{0.0f, 15000.0f, 0.8f, 0.0f}));
}

TEST_F(FrameLoopTest, EngineFrameAndPausedRepaint)
{
    UpdateEngineFrame(0.02f);
    g_world.bPaused = true;
    UpdateEngineFrame(0.02f);
    g_world.bStepsWhilePaused = true;
    UpdateEngineFrame(0.02f);
    EXPECT_EQ(g_world.engineSteps, (std::vector<float>{0.02f, 0.0f, 0.02f}));
    g_world.bDirectorLoading = true;
    UpdateEngineFrame(0.02f);
    EXPECT_EQ(Count("engine:update"), 3);

    g_world.log.clear();
    g_world.engineSteps.clear();
    EXPECT_EQ(RepaintPaused(), 0);
    EXPECT_EQ(g_world.log, (std::vector<std::string>{"engine:update", "engine:render", "engine:endframe"}));
    EXPECT_EQ(g_world.engineSteps, (std::vector<float>{0.0f}));
    g_world.bLoadingScreen = true;
    g_world.log.clear();
    RepaintPaused();
    EXPECT_TRUE(g_world.log.empty());
}

TEST_F(FrameLoopTest, FocusLossPausesAndItsReturnResumes)
{
    EXPECT_FALSE(IsRepaintOnly());
    OnFocusGained();  // not lost: nothing
    EXPECT_TRUE(g_world.log.empty());
    OnFocusLost();
    OnFocusLost();
    const std::vector<std::string> lost = {"slomo:0.000010/0.000000", "pause:LostFocus", "vibration:pause",
                                           "input:off", "vibration:stop", "streams:pause", "mute"};
    EXPECT_EQ(g_world.log, lost);
    EXPECT_TRUE(IsFocusLost());
    EXPECT_TRUE(IsRepaintOnly());

    g_world.log.clear();
    OnFocusGained();
    OnFocusGained();
    const std::vector<std::string> gained = {"slomo:1.000000/0.000000", "unpause:LostFocus", "vibration:restore",
                                             "input:on", "streams:resume", "unmute"};
    EXPECT_EQ(g_world.log, gained);
    EXPECT_FALSE(IsRepaintOnly());

    // An in-game menu keeps the sound paused on return.
    g_world.log.clear();
    OnFocusLost();
    g_world.bPaused = true;
    g_world.log.clear();
    OnFocusGained();
    EXPECT_EQ(g_world.log, (std::vector<std::string>{"slomo:1.000000/0.000000", "unpause:LostFocus",
                                                     "vibration:restore", "input:on"}));
}

TEST_F(FrameLoopTest, FocusLossWithInputOffLeavesInputAlone)
{
    g_world.bInputEnabled = false;
    OnFocusLost();
    EXPECT_EQ(Count("input:off"), 0);
    EXPECT_EQ(Count("vibration:stop"), 0);
}

TEST_F(FrameLoopTest, EmptySeamsStillRunFrames)
{
    g_SystemSeams = SSystemSeams();
    for (int i = 0; i < 3; ++i) Frame();
    OnFocusLost();
    OnFocusGained();
    EXPECT_FALSE(IsRepaintOnly());
    EXPECT_EQ(RepaintPaused(), 0);
    EXPECT_FLOAT_EQ(CFrameTimer::GetInstance()->GetGameTime(), 0.048f);
}

TEST_F(FrameLoopTest, PumpRunsOneGameUpdatePerSyntheticPaint)
{
    unsetenv("HEADLESS_FRAMES");
    win32::ResetWindowStandIn();
    ResetWindowLayer();
    WindowHooks = SWindowHooks();
    win32::SetHeadlessFrameLimit(7);
    WindowHooks.RepaintHook = &RepaintPaused;
    WindowHooks.RepaintQueryHook = &IsRepaintOnly;
    CreateMainWindow(320, 200, &RunFrame);
    PumpMessages();
    EXPECT_EQ(Count("gamemanager"), 7);
    EXPECT_EQ(Count("engine:endframe"), 7);
    DestroyMainWindow();
    WindowHooks = SWindowHooks();
    ResetWindowLayer();
    win32::ResetWindowStandIn();
}
