// Test controls of the mixer: render it into a buffer, hold its clock, set the
// driver list and the reported version, script errors of named calls, read a
// channel's state, wait for non-blocking opens and count live sounds.
#pragma once

#include <string>
#include <vector>

#include "platform/fmod/FmodTypes.h"

namespace FMOD {
class System;
class Sound;
}  // namespace FMOD

namespace FMOD::test {

// One output driver as getNumDrivers, getDriverCaps and getDriverInfo report it.
struct SDriver {
    std::string name;
    FMOD_CAPS caps = FMOD_CAPS_NONE;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
};

// What a channel holds now.
struct SChannelState {
    bool bInUse = false;  // a sound is on it
    bool bPaused = false;
    bool bMute = false;
    float fVolume = 0.0f;
    float fPan = 0.0f;
    float fFrequency = 0.0f;
    FMOD_MODE mode = 0;
    unsigned int uPositionFrames = 0;
    FMOD_VECTOR position{0.0f, 0.0f, 0.0f};
    float fMinDistance = 0.0f;
    float fMaxDistance = 0.0f;
    float fPanLevel = 0.0f;
    int iPriority = 0;
    void* pUserData = nullptr;
    FMOD::Sound* pSound = nullptr;
    float fGainLeft = 0.0f;  // gains the mixer applies now (group, 3-D and pan included)
    float fGainRight = 0.0f;
};

// Mixes uFrames stereo frames into pOut (overwritten), advancing every channel.
void Render(FMOD::System* pSystem, float* pOut, unsigned int uFrames);
// Renders a number of seconds; the interleaved stereo frames.
std::vector<float> RenderSeconds(FMOD::System* pSystem, float fSeconds);
// Held: update() on the no-sound output mixes no wall-clock time (only Render advances).
void SetManualClock(bool bManual);
// Replaces SDL's driver list with these drivers.
void SetDrivers(const std::vector<SDriver>& drivers);
// Back to SDL's driver list.
void UseSystemDrivers();
// The version getVersion reports (0: the layer's own).
void SetReportedVersion(unsigned int uVersion);
// The next iCount calls of the named call ("System::init", "System::createSound",
// "System::playSound", "Channel::setMode" ...) answer the result without effect.
void InjectError(const char* szCall, FMOD_RESULT result, int iCount = 1);
// Forgets every scripted error.
void ClearInjectedErrors();
// The state of channel iIndex; false when there is no such channel.
bool GetChannelState(FMOD::System* pSystem, int iIndex, SChannelState* pState);
// Returns when no non-blocking open of the system is running.
void WaitForOpens(FMOD::System* pSystem);
// Sounds created and not yet released, in every system.
int GetLiveSoundCount();
// Every control back to its default.
void Reset();

namespace detail {
// For the layer itself: the scripted error of a call, FMOD_OK when none.
FMOD_RESULT TakeInjectedError(const char* szCall);
// The driver list set by SetDrivers; false when SDL's list is used.
bool GetDrivers(std::vector<SDriver>& drivers);
unsigned int GetReportedVersion();
bool IsManualClock();
void CountSound(int iDelta);
}  // namespace detail

}  // namespace FMOD::test
