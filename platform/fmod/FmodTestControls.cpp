// Test controls of the mixer.
#include "platform/fmod/FmodTestControls.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "platform/fmod/FmodChannel.h"
#include "platform/fmod/FmodSound.h"
#include "platform/fmod/FmodSystem.h"

namespace FMOD {

// The controls' way into the mixer's state.
struct SystemAccess {
    // Mix expects its caller to hold the lock, so it is taken here for the whole render; pOut
    // needs room for 2 * uFrames floats.
    static void Render(System* pSystem, float* pOut, unsigned int uFrames) {
        std::lock_guard<std::recursive_mutex> guard(pSystem->m_lock);
        pSystem->Mix(pOut, uFrames);
    }

    // The snapshot is built in a local under the mixer's lock, so its values belong to one moment,
    // and a false answer leaves *pState untouched.
    static bool GetState(System* pSystem, int iIndex, test::SChannelState* pState) {
        std::lock_guard<std::recursive_mutex> guard(pSystem->m_lock);
        if (iIndex < 0 || iIndex >= int(pSystem->m_channels.size()) || pState == nullptr) return false;
        const Channel* p = pSystem->m_channels[size_t(iIndex)];
        test::SChannelState state;
        state.bInUse = p->m_pSound != nullptr;
        state.bPaused = p->m_bPaused;
        state.bMute = p->m_bMute;
        state.fVolume = p->m_fVolume;
        state.fPan = p->m_fPan;
        state.fFrequency = p->m_fFrequency;
        state.mode = p->m_mode;
        state.uPositionFrames = unsigned(p->GetCursorFrame());
        state.position = p->m_position;
        state.fMinDistance = p->m_fMinDistance;
        state.fMaxDistance = p->m_fMaxDistance;
        state.fPanLevel = p->m_fPanLevel;
        state.iPriority = p->m_iPriority;
        state.pUserData = p->m_pUserData;
        state.pSound = p->m_pSound;
        p->ComputeGains(state.fGainLeft, state.fGainRight);
        *pState = state;
        return true;
    }

    static void WaitForOpens(System* pSystem) {
        // Only the list is copied under the lock; the joins run without it, since an open thread
        // that needs the lock could otherwise never finish.
        std::vector<Sound*> sounds;
        {
            std::lock_guard<std::recursive_mutex> guard(pSystem->m_lock);
            sounds = pSystem->m_sounds;
        }
        // Tests release sounds on the thread that waits, so the list stays valid.
        for (Sound* pSound : sounds)
            if (pSound->m_openThread.joinable()) pSound->m_openThread.join();
    }
};

namespace test {

namespace {

// The mutex guards the scripted errors, the driver list and the version; the two atomics are read
// and written without it.
struct SControls {
    std::mutex lock;
    std::map<std::string, std::pair<FMOD_RESULT, int>> errors;
    bool bDrivers = false;
    std::vector<SDriver> drivers;
    unsigned int uVersion = 0;
    std::atomic<bool> bManualClock{false};
    std::atomic<int> iLiveSounds{0};
};

// Built on first use, so it exists even for a call made during static initialisation; concurrent
// first calls wait for one construction.
SControls& Controls() {
    static SControls s_controls;
    return s_controls;
}

}  // namespace

void Render(System* pSystem, float* pOut, unsigned int uFrames) { SystemAccess::Render(pSystem, pOut, uFrames); }

std::vector<float> RenderSeconds(System* pSystem, float fSeconds) {
    // Adding 0.5 rounds to the nearest frame before the cast truncates: 0.25 s gives 12000.5, so
    // 12000 frames and 24000 floats. A time that rounds to zero frames gives an empty vector and
    // mixes nothing.
    std::vector<float> out(2 * size_t(fSeconds * float(kOutputRate) + 0.5f));
    if (!out.empty()) Render(pSystem, out.data(), unsigned(out.size() / 2));
    return out;
}

void SetManualClock(bool bManual) { Controls().bManualClock = bManual; }

void SetDrivers(const std::vector<SDriver>& drivers) {
    std::lock_guard<std::mutex> guard(Controls().lock);
    // The flag is kept apart from the list, so an empty list stands for a machine with no drivers
    // rather than for SDL's list.
    Controls().bDrivers = true;
    Controls().drivers = drivers;
}

void UseSystemDrivers() {
    std::lock_guard<std::mutex> guard(Controls().lock);
    Controls().bDrivers = false;
    Controls().drivers.clear();
}

void SetReportedVersion(unsigned int uVersion) {
    std::lock_guard<std::mutex> guard(Controls().lock);
    Controls().uVersion = uVersion;
}

void InjectError(const char* szCall, FMOD_RESULT result, int iCount) {
    std::lock_guard<std::mutex> guard(Controls().lock);
    Controls().errors[szCall] = {result, iCount};
}

void ClearInjectedErrors() {
    std::lock_guard<std::mutex> guard(Controls().lock);
    Controls().errors.clear();
}

bool GetChannelState(System* pSystem, int iIndex, SChannelState* pState) {
    return pSystem != nullptr && SystemAccess::GetState(pSystem, iIndex, pState);
}

void WaitForOpens(System* pSystem) {
    if (pSystem != nullptr) SystemAccess::WaitForOpens(pSystem);
}

int GetLiveSoundCount() { return Controls().iLiveSounds.load(); }

// The helpers take the non-recursive lock themselves, so Reset must not hold it. The live sound
// count is left alone, because it follows sounds that still exist.
void Reset() {
    ClearInjectedErrors();
    UseSystemDrivers();
    SetReportedVersion(0);
    SetManualClock(false);
}

namespace detail {

FMOD_RESULT TakeInjectedError(const char* szCall) {
    SControls& controls = Controls();
    std::lock_guard<std::mutex> guard(controls.lock);
    if (controls.errors.empty()) return FMOD_OK;
    auto it = controls.errors.find(szCall);
    if (it == controls.errors.end()) return FMOD_OK;
    FMOD_RESULT result = it->second.first;
    // Counts down and drops a spent script: with a count of 2, two calls get the result and the
    // third gets FMOD_OK. A count of 0 or less still fires once, since the test follows the
    // decrement.
    if (--it->second.second <= 0) controls.errors.erase(it);
    return result;
}

bool GetDrivers(std::vector<SDriver>& drivers) {
    std::lock_guard<std::mutex> guard(Controls().lock);
    if (!Controls().bDrivers) return false;
    drivers = Controls().drivers;
    return true;
}

unsigned int GetReportedVersion() {
    std::lock_guard<std::mutex> guard(Controls().lock);
    return Controls().uVersion;
}

bool IsManualClock() { return Controls().bManualClock.load(); }

void CountSound(int iDelta) { Controls().iLiveSounds += iDelta; }

}  // namespace detail

}  // namespace test

}  // namespace FMOD
