// Stand-in for the multimedia timer and Sleep. By default the clock follows
// real time (milliseconds since the process started); a test may freeze it at
// a value and move it by hand. On the frozen clock Sleep and SpinWait advance
// time instead of waiting, so no wait on it can hang.
#pragma once

#include "platform/win32/WinTypes.h"

namespace win32 {

// Milliseconds of the system clock; wraps at 2^32 like the real timer.
DWORD timeGetTime();
// Waits the given milliseconds (the frozen clock advances by them at once).
void Sleep(DWORD dwMilliseconds);
// One pass of a busy wait on timeGetTime: yields the processor; on the frozen
// clock it advances time by one millisecond.
void SpinWait();

// Test control: freezes the clock at the given time.
void SetTestClock(DWORD dwNow);
// Test control: moves the frozen clock forward (freezes it at the real time first when needed).
void AdvanceTestClock(DWORD dwMilliseconds);
// Test control: returns to real time.
void UseRealClock();
// Test control: true while the clock is frozen.
bool IsTestClock();

}  // namespace win32
