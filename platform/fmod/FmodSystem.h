// FMOD::System: the mixer. Channels (one per voice, made by init), the master
// channel group, the 3-D listener and the sounds. Output goes to an SDL audio
// device at 48,000 Hz, stereo float, mixed in SDL's callback; when no device
// opens (no driver, SDL's dummy driver, a failed open) the system runs on
// FMOD_OUTPUTTYPE_NOSOUND, where update() mixes the real time that passed
// into nothing, so sounds still end and streams still advance. Every call may
// come from any thread; one lock guards the mixer.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/fmod/FmodTypes.h"

namespace FMOD {

class Channel;
class ChannelGroup;
class Sound;
class System;

}  // namespace FMOD

// Creates a system (not initialised).
FMOD_RESULT FMOD_System_Create(FMOD::System** system);

namespace FMOD {

// The version this layer reports.
inline constexpr unsigned int kFmodVersion = 0x00044412;
// Output rate of the mixer (frames per second).
inline constexpr unsigned int kOutputRate = 48000;

// Replays: update() on the no-sound output mixes this many frames per call
// instead of the real time that passed (0: real time again), so sounds end at
// the same game frame on any machine.
void SetFixedUpdateFrames(unsigned int uFrames);

class System {
public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Closes the system and frees it with every sound still alive.
    FMOD_RESULT release();
    FMOD_RESULT getVersion(unsigned int* version);
    // Output drivers: SDL's playback devices (none under SDL's dummy driver).
    FMOD_RESULT getNumDrivers(int* numdrivers);
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* minfrequency, int* maxfrequency,
                              FMOD_SPEAKERMODE* controlpanelspeakermode);
    // The driver's name, cut to namelen - 1 bytes.
    FMOD_RESULT getDriverInfo(int id, char* name, int namelen, void* guid);
    // Before init only.
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakermode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* speakermode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    // Stored and reported; the mixer itself always runs at 48,000 Hz float.
    FMOD_RESULT setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels, int maxinputchannels,
                                  FMOD_DSP_RESAMPLER resamplemethod);
    FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                  int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits);
    // Streams read through these callbacks; the asynchronous ones must be null.
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                              FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek,
                              FMOD_FILE_ASYNCREADCALLBACK userasyncread, FMOD_FILE_ASYNCCANCELCALLBACK userasynccancel,
                              int blockalign);
    // Makes maxchannels channels and opens the output.
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    // Stops every channel and closes the output; sounds stay.
    FMOD_RESULT close();
    // Once a frame: on the no-sound output, mixes the time passed since the last call.
    FMOD_RESULT update();
    // A sample from memory (FMOD_OPENMEMORY, exinfo->length bytes) or, with
    // FMOD_CREATESTREAM, a stream of the named file.
    FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    // createSound with FMOD_CREATESTREAM.
    FMOD_RESULT createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    // The channel of an index below the channel count.
    FMOD_RESULT getChannel(int channelid, Channel** channel);
    FMOD_RESULT getChannelsPlaying(int* channels);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    // Listener 0 only; null arguments are left unchanged.
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward,
                                        FMOD_VECTOR* up);
    // Bytes of decoded sound data held now.
    FMOD_RESULT getMemoryInfo(unsigned int* memoryused);

private:
    friend FMOD_RESULT(::FMOD_System_Create)(FMOD::System** system);
    friend class Channel;
    friend class ChannelGroup;
    friend class Sound;
    friend struct SystemAccess;

    System();
    ~System();

    // Mixes frames into a stereo buffer (overwritten); the caller holds the lock.
    void Mix(float* pOut, unsigned int uFrames);
    // SDL's audio callback.
    static void AudioCallback(void* pUser, uint8_t* pStream, int iLength);
    // Removes a sound from the list and stops its channels; the caller holds the lock.
    void ForgetSound(Sound* pSound);
    // Opens SDL's audio subsystem once; whether it works and is a real output.
    bool HasAudioOutput();

    std::recursive_mutex m_lock;
    bool m_bInitialised = false;
    bool m_bSdlAudio = false;
    uint32_t m_uDevice = 0;
    FMOD_OUTPUTTYPE m_eOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_SPEAKERMODE m_eSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned int m_uDspBufferLength = 1024;
    int m_iDspBuffers = 4;
    int m_iSoftwareRate = 48000;
    FMOD_SOUND_FORMAT m_eSoftwareFormat = FMOD_SOUND_FORMAT_PCM16;
    int m_iSoftwareOutputChannels = 0;
    int m_iSoftwareInputChannels = 6;
    FMOD_DSP_RESAMPLER m_eResampler = FMOD_DSP_RESAMPLER_LINEAR;

    FMOD_FILE_OPENCALLBACK m_pfnOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK m_pfnClose = nullptr;
    FMOD_FILE_READCALLBACK m_pfnRead = nullptr;
    FMOD_FILE_SEEKCALLBACK m_pfnSeek = nullptr;

    std::vector<Channel*> m_channels;
    ChannelGroup* m_pMaster = nullptr;
    std::vector<ChannelGroup*> m_groups;
    std::vector<Sound*> m_sounds;
    FMOD_VECTOR m_listenerPosition{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR m_listenerVelocity{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR m_listenerForward{0.0f, 0.0f, 1.0f};
    FMOD_VECTOR m_listenerUp{0.0f, 1.0f, 0.0f};
    std::chrono::steady_clock::time_point m_lastUpdate;
    std::vector<float> m_scratch;
};

}  // namespace FMOD
