// The frame clock: measures each frame in milliseconds of the system clock,
// enforces the minimum frame period by sleeping until the frame is due (a
// SIGINT or SIGTERM ends the sleep at once), limits a step to
// 0.1 s, scales it by the time scale and accumulates game time. One singleton,
// created zeroed on first use; the main thread and the loading-screen thread
// both tick it, so a tick, the creation and the destruction run under a lock.
//
// In the fixed-step mode of replays every tick of the main thread advances the
// game by exactly one frame of the fixed rate, whatever the frame cost, and the
// millisecond ticks follow the frames (frame n ends at start + n x 1000 / rate),
// so game time and the clock's ticks are the same on every machine. The
// loading-screen thread's ticks then move nothing. Paced, a tick still waits for
// the wall clock to reach its frame (a person plays at the fixed rate);
// unpaced, it never waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/global/ISingleton.h"

// Largest step a frame may take before scaling, in seconds.
constexpr float kMaxFrameStep = 0.1f;

class CFrameTimer : public base::global::ISingleton<CFrameTimer> {
public:
    // The frame clock, created zeroed on first use; either thread may make it.
    static CFrameTimer* GetInstance();
    // Destroys the frame clock and publishes game time 0; the next GetInstance
    // makes a new zeroed one.
    static void DestroyInstance();

    // Start-up: start, previous and current tick become now; step and elapsed 0.
    void InitTicks();
    // Forgets the time spent since the last tick (previous and current tick now; elapsed and step 0).
    void RestartTicks();
    // Sleeps until more than the minimum period has passed (or a close signal
    // comes), then takes the scaled step.
    void Tick(float fTimeScale);
    // Minimum period from a frame rate: 1000 / fps truncated; fps not above 0 changes nothing.
    void SetFramerate(float fFramesPerSecond);
    // Fixed-step mode at this many frames a second (0: off), paced by the wall clock or not.
    // Starts counting fixed frames from the current tick.
    void SetFixedStep(uint32_t uFramesPerSecond, bool bPaced);
    // The fixed rate, 0 when the clock measures frames.
    uint32_t GetFixedRate() const { return m_uFixedRate.load(std::memory_order_relaxed); }
    bool IsFixedStep() const { return GetFixedRate() != 0; }
    // The loading-screen thread's tick: Tick, except in fixed-step mode, where it changes nothing.
    void TickLoading(float fTimeScale);

    // System time when the game initialised.
    uint32_t GetStartTick() const { return m_uStartTick.load(std::memory_order_relaxed); }
    // System time at the end of the previous tick.
    uint32_t GetPreviousTick() const { return m_uPreviousTick.load(std::memory_order_relaxed); }
    // System time at the end of the last tick.
    uint32_t GetCurrentTick() const { return m_uCurrentTick.load(std::memory_order_relaxed); }
    // Real milliseconds of the last frame.
    uint32_t GetElapsed() const { return m_uElapsed.load(std::memory_order_relaxed); }
    // Game time before the last tick, in seconds.
    float GetPreviousGameTime() const { return m_fPreviousGameTime.load(std::memory_order_relaxed); }
    // Sum of all scaled steps, in seconds.
    float GetGameTime() const { return m_fGameTime.load(std::memory_order_relaxed); }
    // The last frame's scaled step, in seconds.
    float GetStep() const { return m_fStep.load(std::memory_order_relaxed); }
    // Frames are never this short or shorter, in milliseconds.
    uint32_t GetMinPeriod() const { return m_uMinPeriod.load(std::memory_order_relaxed); }
    // Sets the minimum period in milliseconds.
    void SetMinPeriod(uint32_t uMilliseconds) { m_uMinPeriod.store(uMilliseconds, std::memory_order_relaxed); }

    CFrameTimer(const CFrameTimer&) = delete;
    CFrameTimer& operator=(const CFrameTimer&) = delete;

private:
    friend class base::global::ISingleton<CFrameTimer>;
    CFrameTimer() = default;
    ~CFrameTimer() = default;

    std::atomic<uint32_t> m_uStartTick{0};
    std::atomic<uint32_t> m_uPreviousTick{0};
    std::atomic<uint32_t> m_uCurrentTick{0};
    std::atomic<uint32_t> m_uElapsed{0};
    std::atomic<float> m_fPreviousGameTime{0.0f};
    std::atomic<float> m_fGameTime{0.0f};
    std::atomic<float> m_fStep{0.0f};
    std::atomic<uint32_t> m_uMinPeriod{0};
    std::atomic<uint32_t> m_uFixedRate{0};
    bool m_bFixedPaced = false;
    // Fixed frames ticked, the tick they count from and the wall time of that tick.
    uint64_t m_uFixedFrames = 0;
    uint32_t m_uFixedBaseTick = 0;
    uint32_t m_uFixedBaseWall = 0;
    std::mutex m_TickLock;
    void TickFixed(float fTimeScale);
};

// System time minus the start tick, in milliseconds (the raw system time before start-up;
// in fixed-step mode the last tick minus the start tick).
uint32_t GetTimeSinceStart();
