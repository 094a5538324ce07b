// The auto-reset event.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/thread/Event.h"

using base::thread::CEvent;

TEST(EventTest, AutoResetConsumesOneSignal) {
    CEvent event;
    EXPECT_FALSE(event.WaitFor(0));
    event.Set();
    event.Set();  // two sets before a wait are still one signal
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.WaitFor(0));
    // The wait above used up the only signal, so this one runs into its timeout.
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
    // This may run before the waiter reaches Wait; the signal stays pending until then, so the
    // wake is not lost.
    event.Set();
    waiter.join();
    EXPECT_TRUE(bWoke);
    EXPECT_FALSE(event.IsSet());
}
