// COggSource: an Ogg Vorbis decoder over libvorbisfile, reading from memory,
// from the system's file callbacks or from a plain file. Frames come out as
// stereo float (mono doubled, channels past the second dropped). Damaged data
// is an error, never a crash: the open fails, or reading stops with an error.
#pragma once

#include <vorbis/vorbisfile.h>
#include <cstdint>
#include <cstdio>

#include "platform/fmod/FmodTypes.h"

namespace FMOD {

class COggSource {
public:
    // The file callbacks a stream reads through (all four set, or none for a plain file).
    struct SFileCallbacks {
        FMOD_FILE_OPENCALLBACK pfnOpen = nullptr;
        FMOD_FILE_CLOSECALLBACK pfnClose = nullptr;
        FMOD_FILE_READCALLBACK pfnRead = nullptr;
        FMOD_FILE_SEEKCALLBACK pfnSeek = nullptr;
    };

    COggSource() = default;
    COggSource(const COggSource&) = delete;
    COggSource& operator=(const COggSource&) = delete;
    // Closes the decoder and the file.
    ~COggSource();

    // Opens bytes in memory (not copied: they must outlive the source).
    FMOD_RESULT OpenMemory(const void* pData, unsigned int uLength);
    // Opens a named file through the callbacks, or with stdio when they are not set.
    FMOD_RESULT OpenFile(const char* szName, const SFileCallbacks& callbacks);

    // Up to iFrames stereo frames into pOut; 0 at the end, -1 on damaged data.
    int Read(float* pOut, int iFrames);
    // Moves to a frame; false when the data cannot seek there.
    bool Seek(uint64_t uFrame);

    int GetChannels() const { return m_iChannels; }
    float GetRate() const { return m_fRate; }
    // Frames from the stream's header; 0 when unknown.
    uint64_t GetTotalFrames() const { return m_uTotal; }

private:
    // Reads the stream's format once vorbisfile has opened it.
    FMOD_RESULT ReadInfo();

    static size_t ReadCb(void* pDest, size_t uSize, size_t uCount, void* pSource);
    static int SeekCb(void* pSource, ogg_int64_t iOffset, int iWhence);
    static long TellCb(void* pSource);

    enum class EKind { None, Memory, Callbacks, Stdio };
    EKind m_eKind = EKind::None;
    const uint8_t* m_pMemory = nullptr;
    SFileCallbacks m_callbacks;
    void* m_pHandle = nullptr;
    void* m_pUserData = nullptr;
    FILE* m_pFile = nullptr;
    uint64_t m_uSize = 0;
    uint64_t m_uPosition = 0;
    bool m_bOpen = false;
    OggVorbis_File m_file{};
    int m_iChannels = 0;
    float m_fRate = 0.0f;
    uint64_t m_uTotal = 0;
};

}  // namespace FMOD
