// CLoadingScreen: the loading screen's shared state and the thread that draws
// it while a level loads ("LoadingScreenThread"). Each loading frame clears
// the back buffer, runs the draw callback (the scene's loading slots),
// presents, runs the render frame, ticks the game's frame clock at time
// scale 1 and moves the pulse; then the thread sleeps 60 ms. A frame holds
// the device lock, then the loading lock; the setters and readers take the
// loading lock alone. One object for the process (Get); tests may make their
// own and run frames on their own thread (RunFrame).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/thread/Event.h"
#include "base/thread/SWorkerThread.h"

namespace engine::render {

class CLoadingScreen {
public:
    // The draw of a loading frame, and the question whether the thread body ends.
    using TDrawCallback = void (*)();
    using TStopCallback = bool (*)();

    // Pulse speed after a show or hide, per second.
    static constexpr float kPulseSpeed = 0.75f;
    // Loading time added per loading frame, and the sleep between frames.
    static constexpr float kTimePerFrame = 0.06f;
    static constexpr uint32_t kFramePeriodMs = 60;
    // Longest wait of Stop for the thread body to end.
    static constexpr uint32_t kStopWaitMs = 10000;

    CLoadingScreen() = default;
    ~CLoadingScreen();
    CLoadingScreen(const CLoadingScreen&) = delete;
    CLoadingScreen& operator=(const CLoadingScreen&) = delete;

    // The render system's loading screen.
    static CLoadingScreen& Get();

    // Running flag set, wake event cleared, the worker started and woken so
    // that it runs the thread body. False when the thread could not start.
    bool Start();
    // Running flag cleared, the body woken and waited for, the worker stopped.
    // Nothing when not started; never hangs after the stop callback ended the body.
    void Stop();
    bool IsThreadStarted() const { return m_worker.m_Thread.joinable(); }

    // Shows or hides: nothing when unchanged; otherwise pulse and loading
    // time 0 and the pulse speed 0.75 under the lock, and a show wakes the thread.
    void Show(bool bOn);
    bool IsActive() const { return m_bLoading.load(); }
    float GetLoadingTime();
    float GetLoadingPulse();
    float GetPulseSpeed();
    // The callbacks, under the loading lock (null: none).
    void SetDrawCallback(TDrawCallback pfnDraw);
    TDrawCallback GetDrawCallback();
    void SetStopCallback(TStopCallback pfnStop);
    TStopCallback GetStopCallback();

    // One loading frame on the calling thread (the thread body's steps 2 to
    // 10); true when the stop callback asks the body to end.
    bool RunFrame();
    // Loading frames run by the thread since Start.
    uint32_t GetThreadFrameCount() const { return m_uThreadFrames.load(); }
    // Test control: consumes the wake event's signal; true when it was signalled.
    bool TakeWakeSignal() { return m_wake.WaitFor(0); }

private:
    static void Job(SWorkerThread* pWorker);
    void ThreadBody();

    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bLoading{false};
    base::thread::CEvent m_wake{false};
    std::recursive_mutex m_lock;
    TDrawCallback m_pfnDraw = nullptr;
    TStopCallback m_pfnStop = nullptr;
    float m_fPulse = 0.0f;
    float m_fPulseSpeed = kPulseSpeed;
    float m_fLoadingTime = 0.0f;
    std::atomic<uint32_t> m_uThreadFrames{0};
    SWorkerThread m_worker;
};

}  // namespace engine::render
