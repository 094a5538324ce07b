// Per-frame string-allocation counters.
#include "base/global/StringAllocStats.h"

namespace base::global {

// Counts string allocations in a ring of per-frame counters and derives the current, average and
// peak figures from it. CountStringAlloc adds to the slot the frame index selects;
// TickStringAllocStats reads the whole ring, then moves the index on.
constinit std::atomic<uint8_t> g_bCountStringAllocs{1};
constinit std::atomic<int32_t> g_aStringAllocsPerFrame[kStringAllocFrames] = {};
constinit std::atomic<int32_t> g_iStringAllocsFrame{0};

void CountStringAlloc(bool bForce) {
    if (!bForce && g_bCountStringAllocs.load(std::memory_order_relaxed) == 0) return;
    int32_t frame = g_iStringAllocsFrame.load(std::memory_order_relaxed);
    // An index read just before a concurrent tick puts this count in the slot of the frame that
    // just ended.
    g_aStringAllocsPerFrame[frame].fetch_add(1, std::memory_order_relaxed);
}

bool SetCountStringAllocs(bool bOn) {
    return g_bCountStringAllocs.exchange(bOn ? 1 : 0, std::memory_order_relaxed) != 0;
}

void ResetStringAllocStats() {
    for (auto& counter : g_aStringAllocsPerFrame) counter.store(0, std::memory_order_relaxed);
    g_iStringAllocsFrame.store(0, std::memory_order_relaxed);
}

SStringAllocStats TickStringAllocStats() {
    int32_t frame = g_iStringAllocsFrame.load(std::memory_order_relaxed);
    SStringAllocStats stats{g_aStringAllocsPerFrame[frame].load(std::memory_order_relaxed), 0, 0.0f, 0};
    int64_t sum = 0;
    int32_t max = 0;
    for (int32_t i = 0; i < kStringAllocFrames; ++i) {
        int32_t v = g_aStringAllocsPerFrame[i].load(std::memory_order_relaxed);
        sum += v;
        if (i == 0 || v > max) max = v;
    }
    // Whole division drops the fraction: a sum of 45 gives 1 here and 1.5 below. Slots not yet
    // used count as zero frames.
    stats.m_iNumAllocsAverage = static_cast<int32_t>(sum / kStringAllocFrames);
    stats.m_fNumAllocsAverage = static_cast<float>(static_cast<double>(sum) / 30.0);
    stats.m_iNumAllocsMax = max;
    frame = (frame + 1) % kStringAllocFrames;
    // This slot still holds the count from 30 ticks ago, which would otherwise add to the new
    // frame's.
    g_aStringAllocsPerFrame[frame].store(0, std::memory_order_relaxed);
    g_iStringAllocsFrame.store(frame, std::memory_order_relaxed);
    return stats;
}

}  // namespace base::global
