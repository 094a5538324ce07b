// Samples decoded whole, and streams decoded as they play.
#include "platform/fmod/FmodSound.h"

#include <cstring>
#include <mutex>

#include "platform/diag/PlatformLog.h"
#include "platform/fmod/FmodSystem.h"
#include "platform/fmod/FmodTestControls.h"
#include "platform/fmod/OggSource.h"

namespace FMOD {

namespace {

// Turns Ogg Vorbis data into stereo float frames, either whole into m_samples or piece by piece
// through m_pStream and m_streamBuffer. DecodeSample and OpenStream fill in rate, channel count
// and length, which the length and format getters withhold until the sound is ready. FetchFrame
// serves both kinds from a position that the caller keeps, and calls SeekStream when a stream has
// to jump. The open state is atomic, so it can be polled while another thread still opens the
// stream.
constexpr const char* kLog = "fmod";
// Longest sample decoded into memory (three minutes at 48 kHz); longer sounds are streams.
constexpr uint64_t kMaxSampleFrames = 48000ull * 180;
constexpr int kDecodeChunk = 2048;

}  // namespace

Sound::Sound(System* pSystem, FMOD_MODE mode) : m_pSystem(pSystem), m_mode(mode) { test::detail::CountSound(+1); }

Sound::~Sound() {
    // Destroying a std::thread that is still joinable ends the program, so the join is needed on
    // paths that do not come through release().
    if (m_openThread.joinable()) m_openThread.join();
    test::detail::CountSound(-1);
}

FMOD_RESULT Sound::release() {
    // A running open finishes first; it touches only this sound.
    if (m_openThread.joinable()) m_openThread.join();
    {
        // The lock is taken only after the join: the open thread needs the same lock in
        // OpenStream, and joining while holding it would deadlock.
        std::lock_guard<std::recursive_mutex> guard(m_pSystem->m_lock);
        m_pSystem->ForgetSound(this);
    }
    delete this;
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** subsound) {
    if (subsound == nullptr) return FMOD_ERR_INVALID_PARAM;
    *subsound = nullptr;
    if (index != 0) return FMOD_ERR_INVALID_PARAM;
    *subsound = this;
    return FMOD_OK;
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving) {
    // The acquire load pairs with the release store at the end of the open thread, so whoever sees
    // the error state also sees the result stored before it.
    int iState = m_eState.load(std::memory_order_acquire);
    if (openstate != nullptr) *openstate = FMOD_OPENSTATE(iState);
    if (percentbuffered != nullptr) *percentbuffered = iState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr) *starving = false;
    return iState == FMOD_OPENSTATE_ERROR ? m_iOpenResult.load() : FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype) {
    if (length == nullptr) return FMOD_ERR_INVALID_PARAM;
    if (!IsReady()) return FMOD_ERR_NOTREADY;
    std::lock_guard<std::recursive_mutex> guard(m_pSystem->m_lock);
    // 96000 frames at 48000 Hz are 2000 ms. The byte length uses the file's own channel count, so
    // for one channel it is 384000, although frames are held as stereo in memory.
    if (lengthtype == FMOD_TIMEUNIT_PCM) *length = unsigned(m_uFrames);
    else if (lengthtype == FMOD_TIMEUNIT_MS) *length = unsigned(double(m_uFrames) * 1000.0 / m_fRate);
    else if (lengthtype == FMOD_TIMEUNIT_PCMBYTES) *length = unsigned(m_uFrames * 4u * unsigned(m_iChannels));
    else return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority) {
    if (!IsReady()) return FMOD_ERR_NOTREADY;
    if (frequency != nullptr) *frequency = m_fRate;
    if (volume != nullptr) *volume = 1.0f;
    if (pan != nullptr) *pan = 0.0f;
    if (priority != nullptr) *priority = 128;
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits) {
    if (!IsReady()) return FMOD_ERR_NOTREADY;
    if (type != nullptr) *type = FMOD_SOUND_TYPE_OGGVORBIS;
    if (format != nullptr) *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (channels != nullptr) *channels = m_iChannels;
    if (bits != nullptr) *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode) {
    if (mode == nullptr) return FMOD_ERR_INVALID_PARAM;
    *mode = m_mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::DecodeSample(const void* pData, unsigned int uLength) {
    COggSource source;
    FMOD_RESULT result = source.OpenMemory(pData, uLength);
    if (result != FMOD_OK) {
        PLATFORM_LOG_ERROR(kLog, "sound of %u bytes is not readable Ogg Vorbis: %s", uLength, FMOD_ErrorString(result));
        return result;
    }
    std::vector<float> samples;
    // Two floats per frame, because the decoded frames are kept as stereo whatever the file's
    // channel count is.
    float aChunk[2 * kDecodeChunk];
    for (;;) {
        int iRead = source.Read(aChunk, kDecodeChunk);
        if (iRead == 0) break;
        if (iRead < 0) {
            PLATFORM_LOG_ERROR(kLog, "sound of %u bytes: damaged Ogg Vorbis data; the sound stays silent", uLength);
            return FMOD_ERR_FILE_BAD;
        }
        // Checked before the chunk is added, so the vector does not grow past the limit. The limit
        // counts frames, not seconds: 8640000 frames are three minutes at 48 kHz but six at 24
        // kHz.
        if (samples.size() / 2 + size_t(iRead) > kMaxSampleFrames) {
            PLATFORM_LOG_ERROR(kLog, "sound of %u bytes decodes to more than %llu frames; play it as a stream", uLength,
                               static_cast<unsigned long long>(kMaxSampleFrames));
            return FMOD_ERR_FORMAT;
        }
        samples.insert(samples.end(), aChunk, aChunk + 2 * iRead);
    }
    // The fields are set only after the whole decode has succeeded; a failed one leaves the sound
    // as it was.
    m_fRate = source.GetRate();
    m_iChannels = source.GetChannels();
    m_uFrames = samples.size() / 2;
    m_samples = std::move(samples);
    return FMOD_OK;
}

FMOD_RESULT Sound::OpenStream(const char* szPath) {
    COggSource::SFileCallbacks callbacks;
    {
        // The callbacks are copied as one set under the lock, which is then let go so that a slow
        // file open does not hold up the mixer. It is taken again below to hand over the decoder.
        std::lock_guard<std::recursive_mutex> guard(m_pSystem->m_lock);
        callbacks.pfnOpen = m_pSystem->m_pfnOpen;
        callbacks.pfnClose = m_pSystem->m_pfnClose;
        callbacks.pfnRead = m_pSystem->m_pfnRead;
        callbacks.pfnSeek = m_pSystem->m_pfnSeek;
    }
    std::unique_ptr<COggSource> pSource(new COggSource());
    FMOD_RESULT result = pSource->OpenFile(szPath, callbacks);
    if (result != FMOD_OK) {
        PLATFORM_LOG_ERROR(kLog, "stream \"%s\" does not open: %s", szPath, FMOD_ErrorString(result));
        return result;
    }
    std::lock_guard<std::recursive_mutex> guard(m_pSystem->m_lock);
    m_fRate = pSource->GetRate();
    m_iChannels = pSource->GetChannels();
    m_uFrames = pSource->GetTotalFrames();
    m_pStream = std::move(pSource);
    m_streamBuffer.clear();
    m_uStreamBufferStart = 0;
    return FMOD_OK;
}

bool Sound::SeekStream(uint64_t uFrame) {
    // An empty buffer that starts at uFrame tells FetchFrame that the decoder stands there, so no
    // second seek follows.
    m_streamBuffer.clear();
    m_uStreamBufferStart = uFrame;
    if (m_pStream->Seek(uFrame)) return true;
    PLATFORM_LOG_ERROR(kLog, "stream cannot seek to frame %llu", static_cast<unsigned long long>(uFrame));
    // The flag makes FetchFrame give up at once from now on, instead of seeking and logging again
    // for each frame.
    m_bStreamFailed = true;
    return false;
}

bool Sound::FetchFrame(uint64_t& rNext, bool bLoop, float aOut[2]) {
    if (!IsStream()) {
        if (rNext >= m_uFrames) {
            // Without the test for zero frames, a looped empty sample would read from an empty
            // vector.
            if (!bLoop || m_uFrames == 0) return false;
            rNext = 0;
        }
        aOut[0] = m_samples[2 * rNext];
        aOut[1] = m_samples[2 * rNext + 1];
        ++rNext;
        return true;
    }
    if (m_pStream == nullptr || m_bStreamFailed) return false;
    // Only reaching the end uses up an attempt: the first may wrap to frame 0, the second reads
    // from there. A successful read gives its attempt back, because the frame still has to be
    // taken from the buffer.
    for (int iAttempt = 0; iAttempt < 2; ++iAttempt) {
        uint64_t uBuffered = m_streamBuffer.size() / 2;
        if (rNext >= m_uStreamBufferStart && rNext < m_uStreamBufferStart + uBuffered) {
            size_t uAt = size_t(rNext - m_uStreamBufferStart);
            aOut[0] = m_streamBuffer[2 * uAt];
            aOut[1] = m_streamBuffer[2 * uAt + 1];
            ++rNext;
            return true;
        }
        // The decoder stands just behind the buffer. With 2048 frames from 4096 on, frame 6144 is
        // read on without a seek, while a wrap to 0 needs one.
        if (rNext != m_uStreamBufferStart + uBuffered && !SeekStream(rNext)) return false;
        m_uStreamBufferStart = rNext;
        m_streamBuffer.resize(2 * kDecodeChunk);
        int iRead = m_pStream->Read(m_streamBuffer.data(), kDecodeChunk);
        if (iRead < 0) {
            PLATFORM_LOG_ERROR(kLog, "stream: damaged Ogg Vorbis data at frame %llu; the stream stops",
                               static_cast<unsigned long long>(rNext));
            m_streamBuffer.clear();
            m_bStreamFailed = true;
            return false;
        }
        m_streamBuffer.resize(2 * size_t(iRead));
        if (iRead > 0) {
            --iAttempt;  // the frame is in the buffer now
            continue;
        }
        // The end: its length is known from here on.
        if (m_uFrames == 0 || m_uFrames > rNext) m_uFrames = rNext;
        // Reaching the end at frame 0 means that the stream has no frames, so wrapping would find
        // nothing either.
        if (!bLoop || rNext == 0) return false;
        rNext = 0;
    }
    return false;
}

}  // namespace FMOD
