// Real-time or frozen millisecond clock.
#include "platform/win32/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace win32 {

namespace {

// Serves one millisecond clock from either the steady system clock or a hand-set value, chosen by
// a flag that is tested on each call. While frozen, waits add to the stored value and return at
// once. Going back to real time only clears the flag.
std::atomic<bool> s_bFrozen{false};
std::atomic<DWORD> s_dwFrozenNow{0};

DWORD RealNow() {
    // The first call fixes the origin, so time counts from there.
    static const auto s_start = std::chrono::steady_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_start).count();
    // Keeps the low 32 bits: 4294967296 ms reads as 0 again.
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

}  // namespace

DWORD timeGetTime() {
    if (s_bFrozen.load()) return s_dwFrozenNow.load();
    return RealNow();
}

void Sleep(DWORD dwMilliseconds) {
    if (s_bFrozen.load()) {
        s_dwFrozenNow.fetch_add(dwMilliseconds);
        return;
    }
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

void SpinWait() {
    if (s_bFrozen.load()) {
        s_dwFrozenNow.fetch_add(1);
        return;
    }
    std::this_thread::yield();
}

void SetTestClock(DWORD dwNow) {
    // The value goes in before the flag, so a thread that sees the clock newly frozen does not
    // read an older time.
    s_dwFrozenNow.store(dwNow);
    s_bFrozen.store(true);
}

void AdvanceTestClock(DWORD dwMilliseconds) {
    if (!s_bFrozen.load()) SetTestClock(RealNow());
    s_dwFrozenNow.fetch_add(dwMilliseconds);
}

void UseRealClock() { s_bFrozen.store(false); }

bool IsTestClock() { return s_bFrozen.load(); }

}  // namespace win32
