// Frame clock on the frozen test clock, and its sleep on the real one.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "window/FrameTimer.h"

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFrameTimer::DestroyInstance();
        win32::SetTestClock(10000);
        m_pTimer = CFrameTimer::GetInstance();
        m_pTimer->InitTicks();
    }
    void TearDown() override {
        CFrameTimer::DestroyInstance();
        win32::UseRealClock();
    }
    CFrameTimer* m_pTimer = nullptr;
};

TEST_F(FrameTimerTest, StepIsLimitedThenScaled) {
    struct SCase {
        uint32_t uFrameMs;
        float fScale;
        float fStep;
    };
    const SCase cases[] = {
        {16, 1.0f, 0.016f},
        {16, 0.5f, 0.008f},
        {100, 1.0f, 0.1f},
        {250, 1.0f, 0.1f},     // a long frame becomes exactly the maximum step
        {60000, 0.5f, 0.05f},  // limited before scaling
        {33, 0.00001f, 0.033f * 0.00001f},
    };
    for (const SCase& c : cases) {
        const float fBefore = m_pTimer->GetGameTime();
        win32::AdvanceTestClock(c.uFrameMs);
        m_pTimer->Tick(c.fScale);
        EXPECT_EQ(m_pTimer->GetElapsed(), c.uFrameMs);
        EXPECT_FLOAT_EQ(m_pTimer->GetStep(), c.fStep) << c.uFrameMs << " ms at " << c.fScale;
        EXPECT_FLOAT_EQ(m_pTimer->GetPreviousGameTime(), fBefore);
        EXPECT_FLOAT_EQ(m_pTimer->GetGameTime(), fBefore + c.fStep);
    }
}

TEST_F(FrameTimerTest, FrozenClockWaitsForTheNextMillisecond) {
    m_pTimer->Tick(1.0f);  // same millisecond as the start
    EXPECT_EQ(m_pTimer->GetElapsed(), 1u);
    EXPECT_FLOAT_EQ(m_pTimer->GetStep(), 0.001f);
    EXPECT_EQ(m_pTimer->GetPreviousTick(), 10000u);
    EXPECT_EQ(m_pTimer->GetCurrentTick(), 10001u);
    EXPECT_EQ(win32::timeGetTime(), 10001u);
}

TEST_F(FrameTimerTest, FramerateSetsTheMinimumPeriod) {
    struct SCase {
        float fFps;
        uint32_t uPeriod;
    };
    const SCase cases[] = {{30.0f, 33}, {60.0f, 16}, {50.0f, 20}, {1000.0f, 1}, {2000.0f, 0}};
    for (const SCase& c : cases) {
        m_pTimer->SetFramerate(c.fFps);
        EXPECT_EQ(m_pTimer->GetMinPeriod(), c.uPeriod) << c.fFps;
    }
    m_pTimer->SetFramerate(30.0f);
    for (float fBad : {0.0f, -10.0f, __builtin_nanf("")}) {
        m_pTimer->SetFramerate(fBad);
        EXPECT_EQ(m_pTimer->GetMinPeriod(), 33u);
    }
    m_pTimer->SetFramerate(1e-30f);
    EXPECT_EQ(m_pTimer->GetMinPeriod(), 0xFFFFFFFEu);  // still a period that can pass
}

TEST_F(FrameTimerTest, MinimumPeriodMakesFramesOneMillisecondLonger) {
    m_pTimer->SetFramerate(30.0f);
    m_pTimer->Tick(1.0f);
    EXPECT_EQ(m_pTimer->GetElapsed(), 34u);
    win32::AdvanceTestClock(40);  // a slow frame waits no more
    m_pTimer->Tick(1.0f);
    EXPECT_EQ(m_pTimer->GetElapsed(), 40u);
}

TEST_F(FrameTimerTest, ClockWrapStillGivesTheRealStep) {
    win32::SetTestClock(0xFFFFFFF8u);
    m_pTimer->RestartTicks();
    EXPECT_EQ(m_pTimer->GetStep(), 0.0f);
    win32::AdvanceTestClock(16);
    m_pTimer->Tick(1.0f);
    EXPECT_EQ(m_pTimer->GetElapsed(), 16u);
    EXPECT_EQ(m_pTimer->GetCurrentTick(), 8u);
}

TEST_F(FrameTimerTest, TimeSinceStart) {
    EXPECT_EQ(m_pTimer->GetStartTick(), 10000u);
    win32::AdvanceTestClock(1234);
    EXPECT_EQ(GetTimeSinceStart(), 1234u);
    CFrameTimer::DestroyInstance();
    EXPECT_EQ(GetTimeSinceStart(), 11234u);  // before start-up: the raw time
    EXPECT_EQ(CFrameTimer::GetInstancePtr(), nullptr);
    CFrameTimer* pNew = CFrameTimer::GetInstance();
    EXPECT_EQ(pNew->GetGameTime(), 0.0f);  // created zeroed
    EXPECT_EQ(pNew->GetCurrentTick(), 0u);
}

TEST_F(FrameTimerTest, TwoThreadsTickingKeepGameTimeConsistent) {
    // Both threads tick on the frozen clock; each tick waits one millisecond.
    constexpr int kTicks = 200;
    std::thread other([this] {
        for (int i = 0; i < kTicks; ++i) m_pTimer->Tick(1.0f);
    });
    for (int i = 0; i < kTicks; ++i) m_pTimer->Tick(1.0f);
    other.join();
    EXPECT_EQ(win32::timeGetTime(), 10000u + 2 * kTicks);
    EXPECT_NEAR(m_pTimer->GetGameTime(), 2 * kTicks * 0.001f, 1e-4f);
}

// The replays' fixed step: whatever a frame costs, each tick adds 1/60 s, the
// millisecond ticks follow the frame count (17, 17, 16 ms ...) without waiting,
// the loading-screen thread's ticks move nothing, and the time scale still applies.
TEST_F(FrameTimerTest, FixedStepAdvancesOneFrameWhateverTheFrameCost) {
    m_pTimer->SetFramerate(60.0f);
    m_pTimer->SetFixedStep(60, false);
    const uint32_t aCostMs[] = {0, 250, 3, 5000, 16, 0};
    const uint32_t aTicks[] = {10016, 10033, 10050, 10066, 10083, 10100};
    for (int i = 0; i < 6; ++i) {
        win32::AdvanceTestClock(aCostMs[i]);
        const uint32_t uBefore = win32::timeGetTime();
        m_pTimer->Tick(1.0f);
        EXPECT_EQ(win32::timeGetTime(), uBefore) << "an unpaced tick waits for nothing";
        EXPECT_FLOAT_EQ(m_pTimer->GetStep(), 1.0f / 60.0f);
        EXPECT_EQ(m_pTimer->GetCurrentTick(), aTicks[i]) << i;
        EXPECT_EQ(m_pTimer->GetElapsed(), aTicks[i] - (i == 0 ? 10000u : aTicks[i - 1]));
    }
    EXPECT_EQ(GetTimeSinceStart(), 100u);
    const float fTime = m_pTimer->GetGameTime();
    EXPECT_NEAR(fTime, 6.0f / 60.0f, 1e-6f);
    m_pTimer->TickLoading(1.0f);
    EXPECT_EQ(m_pTimer->GetGameTime(), fTime);
    m_pTimer->Tick(0.5f);
    EXPECT_FLOAT_EQ(m_pTimer->GetStep(), 0.5f / 60.0f);
    // Off again: the clock measures frames.
    m_pTimer->SetFixedStep(0, false);
    win32::AdvanceTestClock(40);
    m_pTimer->Tick(1.0f);
    EXPECT_FLOAT_EQ(m_pTimer->GetStep(), 0.04f);
}

// Paced, a tick waits until the wall clock reaches its frame; a late frame waits for nothing.
TEST_F(FrameTimerTest, PacedFixedStepWaitsForItsFrame) {
    m_pTimer->SetFixedStep(60, true);
    m_pTimer->Tick(1.0f);
    EXPECT_GE(win32::timeGetTime(), 10016u);
    EXPECT_LE(win32::timeGetTime(), 10018u);
    win32::AdvanceTestClock(1000);
    const uint32_t uLate = win32::timeGetTime();
    m_pTimer->Tick(1.0f);
    EXPECT_EQ(win32::timeGetTime(), uLate);
    EXPECT_FLOAT_EQ(m_pTimer->GetStep(), 1.0f / 60.0f);
}

// On the real clock the frame clock sleeps until the frame is due: ten frames
// a second for 2 s take well under 5% of a core (the busy wait took all of one).
TEST(FrameTimerRealClockTest, WaitingForTheFrameSleeps) {
    win32::UseRealClock();
    CFrameTimer::DestroyInstance();
    CFrameTimer* pTimer = CFrameTimer::GetInstance();
    pTimer->InitTicks();
    pTimer->SetFramerate(10.0f);
    timespec cpuStart{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        pTimer->Tick(1.0f);
        EXPECT_GE(pTimer->GetElapsed(), 101u) << i;
    }
    const double fWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    const double fCpu = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) +
                        static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
    EXPECT_GE(fWall, 2.0);
    EXPECT_LT(fCpu, 0.05 * fWall) << fCpu << " s of a core in " << fWall << " s";
    CFrameTimer::DestroyInstance();
}

// A close signal ends the wait for a far-off frame at once; the frame it ends
// takes the time that really passed, and later ticks do not wait either.
TEST(FrameTimerRealClockTest, ASignalEndsTheWait) {
    for (int iSignal : {SIGTERM, SIGINT, 0}) {
        win32::UseRealClock();
        win32::ResetWindowStandIn();
        unsetenv("HEADLESS_FRAMES");
        // A window is open, so the signal closes it rather than ending the process.
        win32::WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &win32::DefWindowProcW;
        windowClass.lpszClassName = L"FrameTimerTest";
        ASSERT_NE(win32::RegisterClassW(&windowClass), 0);
        ASSERT_NE(
            win32::CreateWindowExW(0, L"FrameTimerTest", L"", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr),
            nullptr);
        CFrameTimer::DestroyInstance();
        CFrameTimer* pTimer = CFrameTimer::GetInstance();
        pTimer->InitTicks();
        pTimer->SetFramerate(0.1f);  // a frame every 10 s
        std::chrono::steady_clock::time_point signalled;
        std::thread signaller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            signalled = std::chrono::steady_clock::now();
            if (iSignal != 0) {
                ::kill(::getpid(), iSignal);
            } else {
                win32::RaiseCloseSignal();  // SDL's quit event takes this way
            }
        });
        pTimer->Tick(1.0f);
        const auto ended = std::chrono::steady_clock::now();
        signaller.join();
        EXPECT_LT(std::chrono::duration<double>(ended - signalled).count(), 0.05) << iSignal;
        EXPECT_GE(pTimer->GetElapsed(), 150u) << iSignal;
        EXPECT_LT(pTimer->GetElapsed(), 5000u) << iSignal;
        EXPECT_FLOAT_EQ(pTimer->GetStep(), 0.1f) << iSignal;  // a long frame is still the maximum step
        const auto again = std::chrono::steady_clock::now();
        pTimer->Tick(1.0f);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count(), 0.05) << iSignal;
        EXPECT_TRUE(win32::WasCloseSignalled());
        CFrameTimer::DestroyInstance();
        win32::ResetWindowStandIn();
    }
}
