// Frame clock on the frozen test clock.
#include <gtest/gtest.h>

#include <thread>

#include "app/window/FrameTimer.h"
#include "platform/win32/Clock.h"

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
    EXPECT_EQ(CFrameTimer::PeekInstance(), nullptr);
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
