// Per-frame counting of string-buffer allocations for the debug statistics
// display: a ring of 30 counters, one per frame. The frame loop calls
// ResetStringAllocStats once at start-up and TickStringAllocStats once a frame,
// and shows the three values as "NUM_ALLOCS", "NUM_ALLOCS_AVERAGE" and
// "NUM_ALLOCS_MAX". The counters are relaxed atomics: strings are also built on
// the pack loader's thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace base::global {

constexpr int32_t kStringAllocFrames = 30;

// On at start; code that builds many temporary strings turns it off for the duration.
extern std::atomic<uint8_t> g_bCountStringAllocs;
// Ring of per-frame allocation counters.
extern std::atomic<int32_t> g_aStringAllocsPerFrame[kStringAllocFrames];
// Index of the current frame's counter.
extern std::atomic<int32_t> g_iStringAllocsFrame;

// Names under which the frame loop reports the three values.
inline constexpr const char* kStatNumAllocs = "NUM_ALLOCS";
inline constexpr const char* kStatNumAllocsAverage = "NUM_ALLOCS_AVERAGE";
inline constexpr const char* kStatNumAllocsMax = "NUM_ALLOCS_MAX";

struct SStringAllocStats {
    int32_t m_iNumAllocs;         // the current frame's counter
    int32_t m_iNumAllocsAverage;  // the sum of the 30 counters divided by 30, whole
    float m_fNumAllocsAverage;    // the same average as a float (sum / 30.0)
    int32_t m_iNumAllocsMax;      // the largest of the 30 counters
};

// Adds one to the current frame's counter when counting is on (bForce: always).
void CountStringAlloc(bool bForce = false);
// Turns counting on or off; answers the previous setting.
bool SetCountStringAllocs(bool bOn);
// Zeroes all 30 counters and points at the first; start-up calls it before the first frame.
void ResetStringAllocStats();
// The three values of the frame that ends now; then advances the ring by one
// (29 wraps to 0) and zeroes the counter it points at.
SStringAllocStats TickStringAllocStats();

}  // namespace base::global
