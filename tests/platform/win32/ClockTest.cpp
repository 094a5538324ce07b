// The settable clock.
#include <gtest/gtest.h>

#include "platform/win32/Clock.h"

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
