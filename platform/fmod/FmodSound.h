// FMOD::Sound: one sound of the mixer. A sample (FMOD_OPENMEMORY without
// FMOD_CREATESTREAM) is decoded whole when it is created; a stream decodes
// while it plays, from the file callbacks of its system or from a plain file.
// A non-blocking stream opens on a thread of its own and reports
// FMOD_OPENSTATE_LOADING until the open has finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/fmod/FmodTypes.h"

namespace FMOD {

class System;
class COggSource;

class Sound {
public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Stops the channels that play it and frees it (waits for a running open).
    FMOD_RESULT release();
    // Sub-sound 0 is the sound itself; there are no others.
    FMOD_RESULT getSubSound(int index, Sound** subsound);
    // The open state; the result is the open's error once a non-blocking open failed.
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving);
    // The length in milliseconds or frames (a stream: from its header, 0 when unknown).
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype);
    // Default frequency (the file's rate), volume 1, pan 0, priority 128.
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    // Ogg Vorbis, float samples, the file's channel count, 32 bits.
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    // The mode it was created with.
    FMOD_RESULT getMode(FMOD_MODE* mode);

private:
    friend class System;
    friend class Channel;
    friend struct SystemAccess;

    Sound(System* pSystem, FMOD_MODE mode);
    ~Sound();

    // Whether the sound can be played (opened, no error).
    bool IsReady() const { return m_eState.load(std::memory_order_acquire) == FMOD_OPENSTATE_READY; }
    // Decodes a whole sample from memory; FMOD_OK or the decoder's error.
    FMOD_RESULT DecodeSample(const void* pData, unsigned int uLength);
    // Opens a stream's file and decoder (on the caller's thread or the open thread).
    FMOD_RESULT OpenStream(const char* szPath);
    // Moves the stream's decoder to a frame; false on an error.
    bool SeekStream(uint64_t uFrame);
    // Stereo frame number rNext into aOut, then advances rNext; with bLoop the
    // end wraps to frame 0. False past the end (or on a decoding error).
    bool FetchFrame(uint64_t& rNext, bool bLoop, float aOut[2]);
    // Frames per second of the file.
    float GetRate() const { return m_fRate; }
    // Number of frames; 0 while a stream's length is unknown.
    uint64_t GetFrameCount() const { return m_uFrames; }
    bool IsStream() const { return (m_mode & FMOD_CREATESTREAM) != 0; }

    System* m_pSystem;
    FMOD_MODE m_mode;
    std::atomic<int> m_eState{FMOD_OPENSTATE_READY};
    std::atomic<int> m_iOpenResult{FMOD_OK};
    std::thread m_openThread;
    float m_fRate = 48000.0f;
    int m_iChannels = 0;
    uint64_t m_uFrames = 0;
    std::vector<float> m_samples;           // a sample's frames, stereo interleaved
    std::unique_ptr<COggSource> m_pStream;  // a stream's decoder
    std::vector<float> m_streamBuffer;      // decoded stream frames, stereo interleaved
    uint64_t m_uStreamBufferStart = 0;      // frame number of the buffer's first frame
    bool m_bStreamFailed = false;
};

}  // namespace FMOD
