// Frame clock.
#include "window/FrameTimer.h"

#include "base/global/GameTime.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"

namespace {

// Keeps the frame clock: ticks in milliseconds, the scaled step of the frame and the game time
// summed from the steps. Tick either measures real time and waits out a minimum period, or, once
// SetFixedStep has given a rate, computes the time from a frame count. Updates of the ticks run
// under m_TickLock, while the values are atomics that GetTimeSinceStart reads without it. Each
// tick also publishes the new game time globally.
std::mutex s_InstanceLock;

}  // namespace

CFrameTimer* CFrameTimer::GetInstance() {
    std::lock_guard<std::mutex> guard(s_InstanceLock);
    return ISingleton<CFrameTimer>::GetInstance();
}

void CFrameTimer::DestroyInstance() {
    std::lock_guard<std::mutex> guard(s_InstanceLock);
    ISingleton<CFrameTimer>::DestroyInstance();
    // The published time outlives the instance, so it is set back to zero here.
    base::global::PublishGameTime(0.0f);
}

// Starts the tick count from now; the accumulated game time is not touched.
void CFrameTimer::InitTicks() {
    std::lock_guard<std::mutex> guard(m_TickLock);
    const uint32_t uNow = win32::timeGetTime();
    m_uStartTick.store(uNow);
    m_uPreviousTick.store(uNow);
    m_uCurrentTick.store(uNow);
    m_uElapsed.store(0);
    m_fStep.store(0.0f);
    m_uFixedFrames = 0;
    m_uFixedBaseTick = uNow;
    m_uFixedBaseWall = uNow;
}

// Forgets the real time since the last tick, so that a pause does not count as one long frame. The
// start tick and the game time stay.
void CFrameTimer::RestartTicks() {
    std::lock_guard<std::mutex> guard(m_TickLock);
    const uint32_t uNow = win32::timeGetTime();
    if (IsFixedStep()) {
        // Fixed frames have no real time to forget; the pacing starts again from now.
        m_uElapsed.store(0);
        m_fStep.store(0.0f);
        // Places the wall base so that the current frame counts as due right now: 500 ms into the
        // fixed ticks, the base becomes now minus 500, and the next frame waits only for its own
        // period.
        m_uFixedBaseWall = uNow - (m_uCurrentTick.load() - m_uFixedBaseTick);
        return;
    }
    m_uPreviousTick.store(uNow);
    m_uCurrentTick.store(uNow);
    m_uElapsed.store(0);
    m_fStep.store(0.0f);
}

void CFrameTimer::Tick(float fTimeScale) {
    std::lock_guard<std::mutex> guard(m_TickLock);
    if (IsFixedStep()) {
        TickFixed(fTimeScale);
        return;
    }
    const uint32_t uPrevious = m_uCurrentTick.load();
    const uint32_t uMinPeriod = m_uMinPeriod.load();
    m_uPreviousTick.store(uPrevious);
    uint32_t uCurrent = win32::timeGetTime();
    // Unsigned subtraction stays correct when the millisecond counter wraps around at 2^32.
    uint32_t uElapsed = uCurrent - uPrevious;
    // Sleeps until the frame is due; a close signal (SIGINT, SIGTERM) ends the
    // wait, so the frame it ends is the last one whatever the period.
    while (uElapsed <= uMinPeriod) {
        // The elapsed time has to exceed the period, hence the extra millisecond: with a period of
        // 16 and 10 elapsed it waits 7. Even a period of 0 gives at least 1 ms unless a close
        // signal ends the wait.
        if (win32::WaitUnlessCloseSignalled(uMinPeriod - uElapsed + 1)) {
            uCurrent = win32::timeGetTime();
            uElapsed = uCurrent - uPrevious;
            break;
        }
        uCurrent = win32::timeGetTime();
        uElapsed = uCurrent - uPrevious;
    }
    float fStep = static_cast<float>(uElapsed) / 1000.0f;
    // Caps only the step, and before scaling; the elapsed milliseconds keep their real value.
    // After a long stall the game thus advances by at most one capped step.
    if (fStep > kMaxFrameStep) fStep = kMaxFrameStep;
    fStep = fStep * fTimeScale;
    m_uCurrentTick.store(uCurrent);
    m_uElapsed.store(uElapsed);
    m_fStep.store(fStep);
    const float fGameTime = m_fGameTime.load();
    m_fPreviousGameTime.store(fGameTime);
    m_fGameTime.store(fGameTime + fStep);
    base::global::PublishGameTime(fGameTime + fStep);
}

// Expects the caller to hold m_TickLock, as Tick does; locking it again here would deadlock.
void CFrameTimer::TickFixed(float fTimeScale) {
    const uint32_t uRate = m_uFixedRate.load();
    const uint32_t uPrevious = m_uCurrentTick.load();
    ++m_uFixedFrames;
    // Computed from the frame count so that rounding does not add up: at 60 frames a second the
    // offsets are 16, 33 and 50 ms, where adding 16 each time would drift.
    const uint32_t uOffset = static_cast<uint32_t>(m_uFixedFrames * 1000u / uRate);
    const uint32_t uCurrent = m_uFixedBaseTick + uOffset;
    if (m_bFixedPaced) {
        // A frame that comes late starts the pacing again from now, so no burst of frames catches up.
        constexpr uint32_t kLateMs = 100;
        const uint32_t uWall = win32::timeGetTime() - m_uFixedBaseWall;
        // Moves the base by the whole delay: at offset 500 with 700 ms passed it shifts by 200,
        // which makes this frame due at once and the next one a normal period later.
        if (uWall > uOffset + kLateMs) m_uFixedBaseWall += uWall - uOffset;
        for (;;) {
            const uint32_t uPassed = win32::timeGetTime() - m_uFixedBaseWall;
            if (uPassed >= uOffset || win32::WaitUnlessCloseSignalled(uOffset - uPassed)) break;
        }
    }
    // Taken from the rate and not from the whole-millisecond ticks, so each step is equal at an
    // unchanged time scale.
    float fStep = 1.0f / static_cast<float>(uRate);
    if (fStep > kMaxFrameStep) fStep = kMaxFrameStep;
    fStep = fStep * fTimeScale;
    m_uPreviousTick.store(uPrevious);
    m_uCurrentTick.store(uCurrent);
    m_uElapsed.store(uCurrent - uPrevious);
    m_fStep.store(fStep);
    const float fGameTime = m_fGameTime.load();
    m_fPreviousGameTime.store(fGameTime);
    m_fGameTime.store(fGameTime + fStep);
    base::global::PublishGameTime(fGameTime + fStep);
}

void CFrameTimer::TickLoading(float fTimeScale) {
    // Fixed frames are counted, so a tick from loading would move the game time by an amount that
    // depends on how often loading ticks.
    if (IsFixedStep()) return;
    Tick(fTimeScale);
}

void CFrameTimer::SetFixedStep(uint32_t uFramesPerSecond, bool bPaced) {
    std::lock_guard<std::mutex> guard(m_TickLock);
    m_uFixedRate.store(uFramesPerSecond);
    m_bFixedPaced = bPaced;
    m_uFixedFrames = 0;
    m_uFixedBaseWall = win32::timeGetTime();
    // Measured frames start again from now.
    if (uFramesPerSecond == 0) {
        m_uPreviousTick.store(m_uFixedBaseWall);
        m_uCurrentTick.store(m_uFixedBaseWall);
    }
    // Fixed ticks continue from the current tick, so the clock does not jump when the mode
    // changes.
    m_uFixedBaseTick = m_uCurrentTick.load();
}

void CFrameTimer::SetFramerate(float fFramesPerSecond) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(fFramesPerSecond > 0.0f)) return;
    // 60 frames a second give 16.67, cut to 16; as Tick waits until the period is exceeded, such a
    // frame lasts at least 17 ms. The limit below, 4294967040, is the largest float under 2^32, so
    // the cast stays in range.
    const float fPeriod = 1000.0f / fFramesPerSecond;
    // A period of 2^32 - 1 could never be exceeded and would stop the clock.
    SetMinPeriod(fPeriod >= 4294967040.0f ? 0xFFFFFFFEu : static_cast<uint32_t>(fPeriod));
}

uint32_t GetTimeSinceStart() {
    // Before start-up there is no clock yet: the raw system time.
    const CFrameTimer* pTimer = CFrameTimer::GetInstancePtr();
    // With a fixed step the answer comes from the frame ticks, so it stays the same within a frame
    // however long the frame really takes.
    if (pTimer != nullptr && pTimer->IsFixedStep()) return pTimer->GetCurrentTick() - pTimer->GetStartTick();
    const uint32_t uStart = pTimer != nullptr ? pTimer->GetStartTick() : 0;
    return win32::timeGetTime() - uStart;
}
