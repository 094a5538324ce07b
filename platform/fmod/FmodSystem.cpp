// The mixer: output device, channels, groups, listener and sounds.
#include "platform/fmod/FmodSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/diag/PlatformLog.h"
#include "platform/fmod/FmodChannel.h"
#include "platform/fmod/FmodChannelGroup.h"
#include "platform/fmod/FmodSound.h"
#include "platform/fmod/FmodTestControls.h"

namespace FMOD {

namespace {

// Owns the output device, the channels, the groups and the sounds, and mixes the channels into
// stereo float frames. Output and format settings are accepted until init, which creates the
// master group and the channels and opens a device or goes on without one. playSound then puts
// sounds on channels, and Mix runs from SDL's audio thread or, without a device, from update
// according to the time passed. One recursive lock guards the state that these threads and the
// stream-opening threads share. close undoes init but keeps the sounds; release deletes them too.
constexpr const char* kLog = "fmod";
constexpr int kMaxChannels = 4093;
// Frames mixed in one pass by update. The scratch buffer is sized by it, so a long catch-up needs
// more passes and not more memory.
constexpr unsigned int kMixChunk = 4096;
// At most this much wall-clock time is mixed by one update on the no-sound output.
constexpr double kMaxCatchUpSeconds = 2.0;
// Zero means that update goes by the clock; another value replaces the measured time. It is shared
// by all systems of the process.
std::atomic<unsigned int> s_uFixedUpdateFrames{0};

using TGuard = std::lock_guard<std::recursive_mutex>;

// A null vector passes, because the listener call takes null as "leave this value as it is".
bool IsFinite(const FMOD_VECTOR* p) {
    return p == nullptr || (std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z));
}

}  // namespace

System::System() : m_lastUpdate(std::chrono::steady_clock::now()) {}

System::~System() = default;

FMOD_RESULT System::release() {
    // Closing comes first: it stops the audio thread and deletes the channels, so nothing plays
    // the sounds any more when they are deleted.
    close();
    std::vector<Sound*> sounds;
    {
        TGuard guard(m_lock);
        sounds.swap(m_sounds);
    }
    // Deleted outside the lock, because a sound's destructor waits for its open thread, and that
    // thread needs the lock to finish.
    for (Sound* pSound : sounds) delete pSound;
    // SDL counts the starts of a subsystem, so this gives back just the one start that
    // HasAudioOutput made.
    if (m_bSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* version) {
    if (version == nullptr) return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::getVersion")) return injected;
    unsigned int uReported = test::detail::GetReportedVersion();
    *version = uReported != 0 ? uReported : kFmodVersion;
    return FMOD_OK;
}

bool System::HasAudioOutput() {
    // A successful start is remembered and not repeated; a failed one is tried again on the next
    // call.
    if (!m_bSdlAudio) m_bSdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_bSdlAudio) return false;
    const char* szDriver = SDL_GetCurrentAudioDriver();
    // SDL's "dummy" driver opens like a real one but plays nothing, so it counts as no output.
    return szDriver != nullptr && std::strcmp(szDriver, "dummy") != 0;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers) {
    if (numdrivers == nullptr) return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::getNumDrivers")) return injected;
    std::vector<test::SDriver> drivers;
    // A driver list set by the tests takes the place of the real devices.
    if (test::detail::GetDrivers(drivers)) {
        *numdrivers = int(drivers.size());
        return FMOD_OK;
    }
    // SDL returns -1 when it cannot list the devices although a default one may still open, so
    // with a working driver at least 1 is reported.
    TGuard guard(m_lock);
    *numdrivers = HasAudioOutput() ? std::max(1, SDL_GetNumAudioDevices(0)) : 0;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* minfrequency, int* maxfrequency,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode) {
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::getDriverCaps")) return injected;
    int iCount = 0;
    // The result can be ignored: if the call fails, iCount stays 0 and the check below refuses
    // every id.
    getNumDrivers(&iCount);
    if (id < 0 || id >= iCount) return FMOD_ERR_INVALID_PARAM;
    test::SDriver driver;
    std::vector<test::SDriver> drivers;
    // Without a test list, driver keeps its default values, and these are reported for every
    // device.
    if (test::detail::GetDrivers(drivers)) driver = drivers[size_t(id)];
    if (caps != nullptr) *caps = driver.caps;
    if (minfrequency != nullptr) *minfrequency = 8000;
    if (maxfrequency != nullptr) *maxfrequency = 192000;
    if (controlpanelspeakermode != nullptr) *controlpanelspeakermode = driver.speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen, void* /*guid*/) {
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::getDriverInfo")) return injected;
    int iCount = 0;
    getNumDrivers(&iCount);
    if (id < 0 || id >= iCount) return FMOD_ERR_INVALID_PARAM;
    std::string sName;
    std::vector<test::SDriver> drivers;
    if (test::detail::GetDrivers(drivers)) {
        sName = drivers[size_t(id)].name;
    } else {
        // SDL may have no name for an id that was counted, such as the single device assumed when
        // the list is not available.
        const char* szName = SDL_GetAudioDeviceName(id, 0);
        sName = szName != nullptr ? szName : "Default output";
    }
    if (name != nullptr && namelen > 0) {
        // One byte is kept for the terminator: with namelen 5, "Speakers" becomes "Spea". A longer
        // name is cut without an error.
        size_t uCopy = std::min(sName.size(), size_t(namelen - 1));
        std::memcpy(name, sName.data(), uCopy);
        name[uCopy] = '\0';
    }
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output) {
    TGuard guard(m_lock);
    // init reads the output type once to decide whether to open a device, so a later change is
    // refused and not silently ignored.
    if (m_bInitialised) return FMOD_ERR_INITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::setOutput")) return injected;
    m_eOutput = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output) {
    if (output == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_lock);
    *output = m_eOutput;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode) {
    TGuard guard(m_lock);
    if (m_bInitialised) return FMOD_ERR_INITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::setSpeakerMode")) return injected;
    m_eSpeakerMode = speakermode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakermode) {
    if (speakermode == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_lock);
    *speakermode = m_eSpeakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers) {
    TGuard guard(m_lock);
    if (m_bInitialised) return FMOD_ERR_INITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::setDSPBufferSize")) return injected;
    // Both values are checked before either is stored, so a refused call leaves the old pair
    // whole.
    if (bufferlength == 0 || numbuffers < 1) return FMOD_ERR_INVALID_PARAM;
    m_uDspBufferLength = bufferlength;
    m_iDspBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers) {
    TGuard guard(m_lock);
    if (bufferlength != nullptr) *bufferlength = m_uDspBufferLength;
    if (numbuffers != nullptr) *numbuffers = m_iDspBuffers;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels,
                                      int maxinputchannels, FMOD_DSP_RESAMPLER resamplemethod) {
    TGuard guard(m_lock);
    if (m_bInitialised) return FMOD_ERR_INITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::setSoftwareFormat")) return injected;
    if (samplerate < 8000 || samplerate > 192000) return FMOD_ERR_INVALID_PARAM;
    m_iSoftwareRate = samplerate;
    m_eSoftwareFormat = format;
    m_iSoftwareOutputChannels = numoutputchannels;
    m_iSoftwareInputChannels = maxinputchannels;
    m_eResampler = resamplemethod;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                      int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits) {
    TGuard guard(m_lock);
    if (samplerate != nullptr) *samplerate = m_iSoftwareRate;
    if (format != nullptr) *format = m_eSoftwareFormat;
    if (numoutputchannels != nullptr) *numoutputchannels = m_iSoftwareOutputChannels;
    if (maxinputchannels != nullptr) *maxinputchannels = m_iSoftwareInputChannels;
    if (resamplemethod != nullptr) *resamplemethod = m_eResampler;
    if (bits != nullptr) *bits = m_eSoftwareFormat == FMOD_SOUND_FORMAT_PCMFLOAT ? 32 : 16;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                                  FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek,
                                  FMOD_FILE_ASYNCREADCALLBACK userasyncread,
                                  FMOD_FILE_ASYNCCANCELCALLBACK userasynccancel, int /*blockalign*/) {
    TGuard guard(m_lock);
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::setFileSystem")) return injected;
    if (userasyncread != nullptr || userasynccancel != nullptr) return FMOD_ERR_UNSUPPORTED;
    // The four callbacks work on the same file handle, so they come as a full set or not at all.
    // Four nulls bring back plain files. OpenStream copies them under the same lock and so cannot
    // pick up half of a change.
    bool bAll = useropen && userclose && userread && userseek;
    bool bNone = !useropen && !userclose && !userread && !userseek;
    if (!bAll && !bNone) return FMOD_ERR_INVALID_PARAM;
    m_pfnOpen = useropen;
    m_pfnClose = userclose;
    m_pfnRead = userread;
    m_pfnSeek = userseek;
    return FMOD_OK;
}

FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS /*flags*/, void* /*extradriverdata*/) {
    TGuard guard(m_lock);
    if (m_bInitialised) return FMOD_ERR_INITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::init")) return injected;
    if (maxchannels < 1 || maxchannels > kMaxChannels) return FMOD_ERR_INVALID_PARAM;
    m_pMaster = new ChannelGroup(this, nullptr);
    // The number given to a channel is its place in m_channels, the same index by which playSound
    // and getChannel look it up.
    for (int i = 0; i < maxchannels; ++i) m_channels.push_back(new Channel(this, i));
    if (m_eOutput != FMOD_OUTPUTTYPE_NOSOUND) {
        SDL_AudioSpec want{};
        want.freq = int(kOutputRate);
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &System::AudioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // With 0 as the last argument SDL may not change the format and converts by itself if the
        // device differs, so AudioCallback can count on stereo floats.
        if (HasAudioOutput()) m_uDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_uDevice != 0) {
            m_eOutput = FMOD_OUTPUTTYPE_SDL;
            // SDL opens a device paused. The first callback then waits for the lock that init
            // still holds, so it meets a finished system.
            SDL_PauseAudioDevice(m_uDevice, 0);
        } else {
            PLATFORM_LOG_INFO(kLog, "no sound device opens (%s); running without sound output",
                              m_bSdlAudio ? SDL_GetError() : "no audio driver");
            // A missing device is no error. With this output type update does the mixing, so
            // sounds still move on and come to their end.
            m_eOutput = FMOD_OUTPUTTYPE_NOSOUND;
        }
    }
    // Restarts the clock, so the time between construction and init is not mixed as catch-up.
    m_lastUpdate = std::chrono::steady_clock::now();
    m_bInitialised = true;
    return FMOD_OK;
}

FMOD_RESULT System::close() {
    uint32_t uDevice = 0;
    {
        TGuard guard(m_lock);
        uDevice = m_uDevice;
        // Cleared under the lock, so a second close finds 0 and does not close the same device
        // again.
        m_uDevice = 0;
    }
    // Closing waits for the callback, which takes the lock: never close under it.
    if (uDevice != 0) SDL_CloseAudioDevice(uDevice);
    TGuard guard(m_lock);
    // Channels go before the groups they point to, and the master goes last as the parent of the
    // others. Channel and group pointers held by callers are invalid from here on.
    for (Channel* pChannel : m_channels) delete pChannel;
    m_channels.clear();
    for (ChannelGroup* pGroup : m_groups) delete pGroup;
    m_groups.clear();
    delete m_pMaster;
    m_pMaster = nullptr;
    // SDL was the outcome of opening a device and not a setting, so the next init chooses anew.
    if (m_eOutput == FMOD_OUTPUTTYPE_SDL) m_eOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    m_bInitialised = false;
    return FMOD_OK;
}

void SetFixedUpdateFrames(unsigned int uFrames) { s_uFixedUpdateFrames.store(uFrames); }

FMOD_RESULT System::update() {
    TGuard guard(m_lock);
    if (!m_bInitialised) return FMOD_ERR_UNINITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::update")) return injected;
    auto now = std::chrono::steady_clock::now();
    // With a device open, SDL's thread pulls the frames; mixing here as well would make the sounds
    // run too fast.
    if (m_eOutput == FMOD_OUTPUTTYPE_NOSOUND && !test::detail::IsManualClock()) {
        // After a pause of 5 seconds only 2 are mixed, so a long halt does not cause a burst of
        // work. The max below guards against a negative time.
        double dSeconds = std::min(std::chrono::duration<double>(now - m_lastUpdate).count(), kMaxCatchUpSeconds);
        unsigned int uFrames = unsigned(std::max(0.0, dSeconds) * kOutputRate);
        if (const unsigned int uFixed = s_uFixedUpdateFrames.load(); uFixed != 0) uFrames = uFixed;
        m_scratch.resize(2 * kMixChunk);
        // 10000 frames are mixed as 4096, 4096 and 1808.
        while (uFrames > 0) {
            unsigned int uChunk = std::min(uFrames, kMixChunk);
            Mix(m_scratch.data(), uChunk);
            uFrames -= uChunk;
        }
    }
    // Set even when time was cut off above, so the dropped part is not made up by a later update.
    m_lastUpdate = now;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                Sound** sound) {
    if (sound == nullptr) return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    bool bStream = (mode & FMOD_CREATESTREAM) != 0;
    {
        // Held just for this check. Decoding and opening run without the lock so that the mixer
        // can go on; it is taken again at the end to enter the sound in the list.
        TGuard guard(m_lock);
        if (!m_bInitialised) return FMOD_ERR_UNINITIALIZED;
    }
    if (FMOD_RESULT injected =
            test::detail::TakeInjectedError(bStream ? "System::createStream" : "System::createSound"))
        return injected;
    if (name_or_data == nullptr) return FMOD_ERR_INVALID_PARAM;
    // A different size means that the caller fills a structure of another layout, whose length
    // field could not be relied on.
    if (exinfo != nullptr && exinfo->cbsize != int(sizeof(FMOD_CREATESOUNDEXINFO))) return FMOD_ERR_INVALID_PARAM;
    Sound* pSound = new Sound(this, mode);
    FMOD_RESULT result = FMOD_OK;
    if (mode & FMOD_OPENMEMORY) {
        // Streams read from files only, and a sample needs its length in exinfo, since the bare
        // pointer does not tell where the data ends.
        if (bStream) result = FMOD_ERR_UNSUPPORTED;
        else if (exinfo == nullptr || exinfo->length == 0) result = FMOD_ERR_INVALID_PARAM;
        else result = pSound->DecodeSample(name_or_data, exinfo->length);
    } else if (!bStream) {
        result = FMOD_ERR_UNSUPPORTED;  // samples come from memory only
    } else if (mode & FMOD_NONBLOCKING) {
        // A new sound starts out as ready, so loading must be set before the thread exists. Set
        // later, it could also overwrite the thread's final state.
        pSound->m_eState.store(FMOD_OPENSTATE_LOADING);
        // The path is copied into the thread, as the caller's string may be gone before the open
        // runs. A file that fails to open is not reported here but by getOpenState and playSound.
        pSound->m_openThread = std::thread([pSound, sPath = std::string(name_or_data)]() {
            FMOD_RESULT openResult = pSound->OpenStream(sPath.c_str());
            // The result is stored before the state, so a reader that sees the error state finds
            // the matching result.
            pSound->m_iOpenResult.store(openResult);
            pSound->m_eState.store(openResult == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR,
                                   std::memory_order_release);
        });
    } else {
        result = pSound->OpenStream(name_or_data);
    }
    if (result != FMOD_OK) {
        // The sound is not in m_sounds yet and no channel knows it, so it can be deleted directly.
        delete pSound;
        return result;
    }
    TGuard guard(m_lock);
    m_sounds.push_back(pSound);
    *sound = pSound;
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                 Sound** sound) {
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel) {
    TGuard guard(m_lock);
    // The argument is input as well as output: it may name the channel to reuse, so it is read
    // before it is cleared.
    Channel* pReuse = channel != nullptr ? *channel : nullptr;
    if (channel != nullptr) *channel = nullptr;
    if (!m_bInitialised) return FMOD_ERR_UNINITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::playSound")) return injected;
    // The pointer is compared with the list before anything is read through it, so a sound that is
    // no longer listed is refused.
    if (sound == nullptr || std::find(m_sounds.begin(), m_sounds.end(), sound) == m_sounds.end())
        return FMOD_ERR_INVALID_PARAM;
    // Seeing the ready state through this acquire load also makes the fields written by the open
    // thread visible.
    int iState = sound->m_eState.load(std::memory_order_acquire);
    if (iState == FMOD_OPENSTATE_LOADING) return FMOD_ERR_NOTREADY;
    if (iState == FMOD_OPENSTATE_ERROR) return sound->m_iOpenResult.load();
    // A stream plays on one channel at a time, from its start.
    if (sound->IsStream())
        for (Channel* pChannel : m_channels)
            if (pChannel->m_pSound == sound) pChannel->Clear();
    Channel* pTarget = nullptr;
    // A given index takes that channel even if it is busy; what it played is stopped by the Clear
    // further down.
    if (channelid >= 0) {
        if (channelid >= int(m_channels.size())) return FMOD_ERR_INVALID_PARAM;
        pTarget = m_channels[size_t(channelid)];
    } else if (channelid == FMOD_CHANNEL_REUSE &&
               std::find(m_channels.begin(), m_channels.end(), pReuse) != m_channels.end()) {
        // Reuse works only for a channel of this system. A null or unknown pointer falls through
        // to the search for a free one.
        pTarget = pReuse;
    } else {
        for (Channel* pChannel : m_channels) {
            if (pChannel->m_pSound == nullptr) {
                pTarget = pChannel;
                break;
            }
        }
        // None free: take over the least important channel not above the default priority.
        if (pTarget == nullptr) {
            // A larger number is less important, and the first of equals wins. With priorities
            // 100, 128, 200 and 200 the third channel is taken; the one with 100 is never taken
            // over.
            for (Channel* pChannel : m_channels)
                if (pChannel->m_iPriority >= 128 &&
                    (pTarget == nullptr || pChannel->m_iPriority > pTarget->m_iPriority))
                    pTarget = pChannel;
        }
        if (pTarget == nullptr) return FMOD_ERR_CHANNEL_ALLOC;
    }
    // Clearing first ends whatever the channel still held, so Start begins on an empty one.
    pTarget->Clear();
    pTarget->Start(sound, paused, m_pMaster);
    if (channel != nullptr) *channel = pTarget;
    return FMOD_OK;
}

FMOD_RESULT System::getChannel(int channelid, Channel** channel) {
    if (channel == nullptr) return FMOD_ERR_INVALID_PARAM;
    *channel = nullptr;
    TGuard guard(m_lock);
    if (!m_bInitialised) return FMOD_ERR_UNINITIALIZED;
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::getChannel")) return injected;
    if (channelid < 0 || channelid >= int(m_channels.size())) return FMOD_ERR_INVALID_PARAM;
    *channel = m_channels[size_t(channelid)];
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels) {
    if (channels == nullptr) return FMOD_ERR_INVALID_PARAM;
    // A channel counts as playing while it holds a sound; its pause state is not looked at.
    TGuard guard(m_lock);
    *channels = int(
        std::count_if(m_channels.begin(), m_channels.end(), [](const Channel* p) { return p->m_pSound != nullptr; }));
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup) {
    if (channelgroup == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_lock);
    *channelgroup = m_pMaster;
    // The master exists only between init and close; outside that span the caller gets null
    // together with the error.
    return m_pMaster != nullptr ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT System::createChannelGroup(const char* /*name*/, ChannelGroup** channelgroup) {
    if (channelgroup == nullptr) return FMOD_ERR_INVALID_PARAM;
    *channelgroup = nullptr;
    TGuard guard(m_lock);
    if (!m_bInitialised) return FMOD_ERR_UNINITIALIZED;
    // A new group hangs below the master, so the master's volume, mute and pause reach it. The
    // list does not contain the master itself, which close deletes separately.
    ChannelGroup* pGroup = new ChannelGroup(this, m_pMaster);
    m_groups.push_back(pGroup);
    *channelgroup = pGroup;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
    TGuard guard(m_lock);
    if (FMOD_RESULT injected = test::detail::TakeInjectedError("System::set3DListenerAttributes")) return injected;
    // All four vectors are checked before one is stored, so a refused call leaves the listener
    // unchanged.
    if (listener != 0 || !IsFinite(pos) || !IsFinite(vel) || !IsFinite(forward) || !IsFinite(up))
        return FMOD_ERR_INVALID_PARAM;
    if (pos != nullptr) m_listenerPosition = *pos;
    if (vel != nullptr) m_listenerVelocity = *vel;
    if (forward != nullptr) m_listenerForward = *forward;
    if (up != nullptr) m_listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward,
                                            FMOD_VECTOR* up) {
    if (listener != 0) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_lock);
    if (pos != nullptr) *pos = m_listenerPosition;
    if (vel != nullptr) *vel = m_listenerVelocity;
    if (forward != nullptr) *forward = m_listenerForward;
    if (up != nullptr) *up = m_listenerUp;
    return FMOD_OK;
}

FMOD_RESULT System::getMemoryInfo(unsigned int* memoryused) {
    if (memoryused == nullptr) return FMOD_ERR_INVALID_PARAM;
    TGuard guard(m_lock);
    // Adds up the capacity and not the size, as that is what the vectors really occupy. The sum
    // stops at the largest unsigned int instead of wrapping round.
    size_t uBytes = 0;
    for (const Sound* pSound : m_sounds)
        uBytes += (pSound->m_samples.capacity() + pSound->m_streamBuffer.capacity()) * sizeof(float);
    *memoryused = unsigned(std::min<size_t>(uBytes, 0xFFFFFFFFu));
    return FMOD_OK;
}

void System::Mix(float* pOut, unsigned int uFrames) {
    // The channels mix into one shared buffer, so it must start silent; the scratch buffer still
    // holds the previous chunk. Both callers hold the lock, which keeps the channel list stable.
    std::memset(pOut, 0, sizeof(float) * 2 * uFrames);
    for (Channel* pChannel : m_channels) pChannel->MixInto(pOut, uFrames);
}

void System::AudioCallback(void* pUser, uint8_t* pStream, int iLength) {
    System* pSystem = static_cast<System*>(pUser);
    // A stereo float frame has 8 bytes, so 8192 bytes are 1024 frames.
    unsigned int uFrames = unsigned(iLength) / (2 * sizeof(float));
    float* pOut = reinterpret_cast<float*>(pStream);
    // SDL's thread waits here while another thread holds the lock, so long work under it delays
    // the sound output.
    TGuard guard(pSystem->m_lock);
    pSystem->Mix(pOut, uFrames);
    // Several loud channels can add up to more than full scale: a sum of 1.4 is cut to 1.
    for (unsigned int i = 0; i < 2 * uFrames; ++i) pOut[i] = std::clamp(pOut[i], -1.0f, 1.0f);
}

void System::ForgetSound(Sound* pSound) {
    // Runs under the lock held by Sound::release. The channels let go of the sound first, so that
    // none of them reads it after it is deleted.
    for (Channel* pChannel : m_channels)
        if (pChannel->m_pSound == pSound) pChannel->Clear();
    m_sounds.erase(std::remove(m_sounds.begin(), m_sounds.end(), pSound), m_sounds.end());
}

}  // namespace FMOD

FMOD_RESULT FMOD_System_Create(FMOD::System** system) {
    if (system == nullptr) return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    // The output pointer is already null here, so a failed call does not leave an old value in it.
    if (FMOD_RESULT injected = FMOD::test::detail::TakeInjectedError("System_Create")) return injected;
    *system = new FMOD::System();
    return FMOD_OK;
}
