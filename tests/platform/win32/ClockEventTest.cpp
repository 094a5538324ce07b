// The settable clock and the auto-reset event.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win32/Clock.h"
#include "platform/win32/Event.h"

using namespace win32;

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { UseRealClock(); }
};

TEST_F(ClockTest, FrozenClockMovesOnlyWhenTold) {
    SetTestClock(1000);
    EXPECT_TRUE(IsTestClock());
    EXPECT_EQ(timeGetTime(), 1000u);
    EXPECT_EQ(timeGetTime(), 1000u);
    AdvanceTestClock(16);
    EXPECT_EQ(timeGetTime(), 1016u);
    Sleep(50);  // returns at once, the clock takes the time
    EXPECT_EQ(timeGetTime(), 1066u);
    SpinWait();
    EXPECT_EQ(timeGetTime(), 1067u);
}

TEST_F(ClockTest, FrozenClockWrapsLikeTheTimer) {
    SetTestClock(0xFFFFFFF0u);
    AdvanceTestClock(0x20);
    EXPECT_EQ(timeGetTime(), 0x10u);
}

TEST_F(ClockTest, RealClockAdvances) {
    UseRealClock();
    const DWORD dwStart = timeGetTime();
    Sleep(3);
    EXPECT_GE(timeGetTime() - dwStart, 2u);
    EXPECT_FALSE(IsTestClock());
}

TEST(EventTest, AutoResetConsumesOneSignal) {
    CEvent event;
    EXPECT_FALSE(event.WaitFor(0));
    event.Set();
    event.Set();  // two sets before a wait are still one signal
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(1));
    CEvent initially(true);
    initially.Reset();
    EXPECT_FALSE(initially.WaitFor(0));
}

TEST(EventTest, WakesAWaitingThread) {
    CEvent event;
    std::atomic<bool> bWoke{false};
    std::thread waiter([&] {
        event.Wait();
        bWoke = true;
    });
    event.Set();
    waiter.join();
    EXPECT_TRUE(bWoke);
    EXPECT_FALSE(event.IsSet());
}
