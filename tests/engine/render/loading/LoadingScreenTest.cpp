// The loading screen's state and thread without a device: show and hide,
// the pulse and loading time per frame, the callbacks, the thread's life.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/render/LoadingScreen.h"
#include "platform/win32/Clock.h"
#include "window/FrameTimer.h"

using engine::render::CLoadingScreen;

namespace {

std::atomic<int> g_iDraws{0};
std::atomic<int> g_iStopAfter{0};
std::atomic<bool> g_bHold{false};
std::atomic<bool> g_bInFrame{false};

void CountDraw() { g_iDraws.fetch_add(1); }
bool StopAfterCount() { return g_iDraws.load() >= g_iStopAfter.load(); }
// Stays in the frame while the test holds it.
void HoldingDraw() {
    g_iDraws.fetch_add(1);
    g_bInFrame.store(true);
    while (g_bHold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_bInFrame.store(false);
}

template <class F>
bool WaitUntil(F condition, int iMilliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(iMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_iDraws.store(0);
        g_iStopAfter.store(1000000);
        g_bHold.store(false);
    }
    void TearDown() override {
        m_screen.Stop();
        win32::UseRealClock();
        CFrameTimer::DestroyInstance();
    }
    // One frame on this thread after the frozen clock moved by the step.
    bool Frame(uint32_t uStepMs) {
        win32::AdvanceTestClock(uStepMs);
        return m_screen.RunFrame();
    }

    CLoadingScreen m_screen;
};

TEST_F(LoadingScreenTest, OnlyAChangeResetsAndOnlyAShowWakes) {
    win32::SetTestClock(1000);
    EXPECT_FALSE(m_screen.IsActive());
    m_screen.Show(true);
    EXPECT_TRUE(m_screen.IsActive());
    EXPECT_TRUE(m_screen.TakeWakeSignal());
    Frame(100);
    Frame(100);
    // The same value again: nothing, not even a signal.
    m_screen.Show(true);
    EXPECT_FALSE(m_screen.TakeWakeSignal());
    EXPECT_FLOAT_EQ(m_screen.GetLoadingTime(), 0.12f);
    EXPECT_FLOAT_EQ(m_screen.GetLoadingPulse(), 0.15f);
    // A hide resets but does not wake.
    m_screen.Show(false);
    EXPECT_FALSE(m_screen.IsActive());
    EXPECT_FALSE(m_screen.TakeWakeSignal());
    EXPECT_EQ(m_screen.GetLoadingTime(), 0.0f);
    EXPECT_EQ(m_screen.GetLoadingPulse(), 0.0f);
    EXPECT_EQ(m_screen.GetPulseSpeed(), 0.75f);
    m_screen.Show(true);
    EXPECT_TRUE(m_screen.TakeWakeSignal());
}

// With steps of 0.1 s the pulse climbs 0.075 a frame, clamps at 1 on the
// fourteenth frame with the speed turned, falls back to 0 and turns again.
TEST_F(LoadingScreenTest, ThePulseBouncesBetweenZeroAndOne) {
    win32::SetTestClock(5000);
    CFrameTimer::GetInstance()->InitTicks();
    m_screen.Show(true);
    struct SStep {
        int iFrame;
        float fPulse;
        float fSpeed;
    };
    const SStep aSteps[] = {
        {1, 0.075f, 0.75f},   {13, 0.975f, 0.75f}, {14, 1.0f, -0.75f},  {15, 0.925f, -0.75f},
        {27, 0.025f, -0.75f}, {28, 0.0f, 0.75f},   {29, 0.075f, 0.75f},
    };
    int iFrame = 0;
    for (const SStep& step : aSteps) {
        while (iFrame < step.iFrame) {
            EXPECT_FALSE(Frame(100));
            ++iFrame;
        }
        EXPECT_NEAR(m_screen.GetLoadingPulse(), step.fPulse, 1e-5f) << "frame " << step.iFrame;
        EXPECT_EQ(m_screen.GetPulseSpeed(), step.fSpeed) << "frame " << step.iFrame;
    }
    EXPECT_NEAR(m_screen.GetLoadingTime(), 29 * 0.06f, 1e-4f);
    // The loading frames tick the game's one frame clock at time scale 1.
    EXPECT_NEAR(CFrameTimer::GetInstance()->GetGameTime(), 2.9f, 1e-4f);
}

TEST_F(LoadingScreenTest, ALongStepIsCutToATenthOfASecond) {
    win32::SetTestClock(5000);
    CFrameTimer::GetInstance()->InitTicks();
    Frame(2000);
    EXPECT_NEAR(m_screen.GetLoadingPulse(), 0.075f, 1e-6f);
}

TEST_F(LoadingScreenTest, AFrameRunsTheDrawAndAsksTheStopCallback) {
    win32::SetTestClock(100);
    EXPECT_FALSE(Frame(10));  // neither callback: a black frame that goes on
    m_screen.SetDrawCallback(&CountDraw);
    m_screen.SetStopCallback(&StopAfterCount);
    g_iStopAfter.store(2);
    EXPECT_FALSE(Frame(10));
    EXPECT_TRUE(Frame(10));
    EXPECT_EQ(g_iDraws.load(), 2);
    EXPECT_EQ(m_screen.GetDrawCallback(), &CountDraw);
}

// The thread sleeps until shown, draws while shown, and waits again once hidden.
TEST_F(LoadingScreenTest, TheThreadDrawsOnlyWhileShown) {
    m_screen.SetDrawCallback(&CountDraw);
    ASSERT_TRUE(m_screen.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(g_iDraws.load(), 0);
    m_screen.Show(true);
    ASSERT_TRUE(WaitUntil([] { return g_iDraws.load() >= 3; }));
    m_screen.Show(false);
    const int iDrawn = g_iDraws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(g_iDraws.load(), iDrawn + 1);  // at most the frame that was under way
    const int iSettled = g_iDraws.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(g_iDraws.load(), iSettled);
    m_screen.Show(true);
    ASSERT_TRUE(WaitUntil([&] { return g_iDraws.load() > iSettled; }));
    m_screen.Stop();
    EXPECT_FALSE(m_screen.IsThreadStarted());
}

// A hide waits for the frame under way, which finishes; then the thread waits.
TEST_F(LoadingScreenTest, HidingMidFrameLetsTheFrameFinish) {
    m_screen.SetDrawCallback(&HoldingDraw);
    ASSERT_TRUE(m_screen.Start());
    g_bHold.store(true);
    m_screen.Show(true);
    ASSERT_TRUE(WaitUntil([] { return g_bInFrame.load(); }));
    std::atomic<bool> bHidden{false};
    std::thread hider([&] {
        m_screen.Show(false);
        bHidden.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bHidden.load());  // the frame holds the loading lock
    g_bHold.store(false);
    hider.join();
    EXPECT_TRUE(bHidden.load());
    ASSERT_TRUE(WaitUntil([&] { return m_screen.GetThreadFrameCount() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(g_iDraws.load(), 1);
    EXPECT_EQ(m_screen.GetThreadFrameCount(), 1u);
}

// A stop callback that answers true ends the body after that frame; Stop
// still ends without a hang, and a stop while showing ends the loop too.
TEST_F(LoadingScreenTest, TheBodyEndsOnTheStopCallbackAndOnStop) {
    m_screen.SetDrawCallback(&CountDraw);
    m_screen.SetStopCallback(&StopAfterCount);
    g_iStopAfter.store(2);
    ASSERT_TRUE(m_screen.Start());
    m_screen.Show(true);
    ASSERT_TRUE(WaitUntil([&] { return m_screen.GetThreadFrameCount() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(g_iDraws.load(), 2);
    auto start = std::chrono::steady_clock::now();
    m_screen.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(m_screen.IsThreadStarted());

    // Started again, stopped while the screen shows.
    m_screen.Show(false);
    m_screen.SetStopCallback(nullptr);
    ASSERT_TRUE(m_screen.Start());
    m_screen.Show(true);
    ASSERT_TRUE(WaitUntil([&] { return m_screen.GetThreadFrameCount() >= 1; }));
    start = std::chrono::steady_clock::now();
    m_screen.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(m_screen.IsActive());
}

}  // namespace
