// The Ogg Vorbis decoder of the mixer.
#include "platform/fmod/OggSource.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace FMOD {

namespace {

constexpr long kMaxRate = 384000;

// NaN or infinity becomes silence, since one such sample would spoil the sums it enters in the
// mix.
float Finite(float f) { return std::isfinite(f) ? f : 0.0f; }

}  // namespace

// vorbisfile gets no close callback, so the source is closed here, after ov_clear has dropped the
// decoder. A failed pfnOpen leaves m_eKind at None, and then pfnClose is not called.
COggSource::~COggSource() {
    if (m_bOpen) ov_clear(&m_file);
    if (m_eKind == EKind::Callbacks && m_callbacks.pfnClose != nullptr) m_callbacks.pfnClose(m_pHandle, m_pUserData);
    if (m_pFile != nullptr) std::fclose(m_pFile);
}

FMOD_RESULT COggSource::OpenMemory(const void* pData, unsigned int uLength) {
    if (pData == nullptr || uLength == 0) return FMOD_ERR_INVALID_PARAM;
    m_eKind = EKind::Memory;
    m_pMemory = static_cast<const uint8_t*>(pData);
    m_uSize = uLength;
    return ReadInfo();
}

FMOD_RESULT COggSource::OpenFile(const char* szName, const SFileCallbacks& callbacks) {
    if (szName == nullptr || szName[0] == '\0') return FMOD_ERR_INVALID_PARAM;
    if (callbacks.pfnOpen != nullptr) {
        m_callbacks = callbacks;
        unsigned int uSize = 0;
        FMOD_RESULT result = callbacks.pfnOpen(szName, 0, &uSize, &m_pHandle, &m_pUserData);
        if (result != FMOD_OK) return result;
        m_eKind = EKind::Callbacks;
        m_uSize = uSize;
    } else {
        m_pFile = std::fopen(szName, "rb");
        if (m_pFile == nullptr) return FMOD_ERR_FILE_NOTFOUND;
        std::fseek(m_pFile, 0, SEEK_END);
        long lSize = std::ftell(m_pFile);
        std::fseek(m_pFile, 0, SEEK_SET);
        m_eKind = EKind::Stdio;
        // ftell answers -1 on failure; the size then becomes 0, ReadCb delivers nothing and the
        // open fails.
        m_uSize = lSize > 0 ? uint64_t(lSize) : 0;
    }
    return ReadInfo();
}

FMOD_RESULT COggSource::ReadInfo() {
    ov_callbacks io{&COggSource::ReadCb, &COggSource::SeekCb, nullptr, &COggSource::TellCb};
    int iResult = ov_open_callbacks(this, &m_file, nullptr, 0, io);
    if (iResult != 0) return iResult == OV_EREAD ? FMOD_ERR_FILE_BAD : FMOD_ERR_FORMAT;
    // Set before the format checks, so that a stream refused below still gets its ov_clear in the
    // destructor.
    m_bOpen = true;
    vorbis_info* pInfo = ov_info(&m_file, -1);
    if (pInfo == nullptr || pInfo->channels < 1 || pInfo->rate < 1 || pInfo->rate > kMaxRate) return FMOD_ERR_FORMAT;
    m_iChannels = pInfo->channels;
    m_fRate = float(pInfo->rate);
    ogg_int64_t iTotal = ov_pcm_total(&m_file, -1);
    m_uTotal = iTotal > 0 ? uint64_t(iTotal) : 0;
    return FMOD_OK;
}

int COggSource::Read(float* pOut, int iFrames) {
    if (!m_bOpen || iFrames <= 0) return 0;
    float** ppPcm = nullptr;
    int iStream = 0;
    // One call may decode fewer frames than asked, so a short positive count does not mean the
    // end.
    long lRead = ov_read_float(&m_file, &ppPcm, iFrames, &iStream);
    if (lRead == 0) return 0;
    if (lRead < 0 || lRead > iFrames || ppPcm == nullptr) return -1;
    // Asked again on each read, because a chained Ogg file may change its channel count between
    // sections. Mono uses plane 0 for both sides.
    vorbis_info* pInfo = ov_info(&m_file, -1);
    if (pInfo == nullptr || pInfo->channels < 1) return -1;
    const float* pLeft = ppPcm[0];
    const float* pRight = pInfo->channels > 1 ? ppPcm[1] : ppPcm[0];
    for (long i = 0; i < lRead; ++i) {
        pOut[2 * i] = Finite(pLeft[i]);
        pOut[2 * i + 1] = Finite(pRight[i]);
    }
    return int(lRead);
}

bool COggSource::Seek(uint64_t uFrame) { return m_bOpen && ov_pcm_seek(&m_file, ogg_int64_t(uFrame)) == 0; }

size_t COggSource::ReadCb(void* pDest, size_t uSize, size_t uCount, void* pSource) {
    COggSource* pSelf = static_cast<COggSource*>(pSource);
    if (uSize == 0 || uCount == 0) return 0;
    // The request is cut to what is left: with size 1000 and position 990, 4096 wanted bytes
    // become 10. For a memory source this keeps memcpy inside the buffer.
    uint64_t uLeft = pSelf->m_uSize > pSelf->m_uPosition ? pSelf->m_uSize - pSelf->m_uPosition : 0;
    uint64_t uWanted = uint64_t(uSize) * uCount;
    if (uWanted > uLeft) uWanted = uLeft;
    if (uWanted > 0x7FFFFFFF) uWanted = 0x7FFFFFFF;
    if (uWanted == 0) return 0;
    uint64_t uGot = 0;
    switch (pSelf->m_eKind) {
        case EKind::Memory:
            std::memcpy(pDest, pSelf->m_pMemory + pSelf->m_uPosition, size_t(uWanted));
            uGot = uWanted;
            break;
        case EKind::Callbacks: {
            unsigned int uRead = 0;
            FMOD_RESULT result =
                pSelf->m_callbacks.pfnRead(pSelf->m_pHandle, pDest, unsigned(uWanted), &uRead, pSelf->m_pUserData);
            if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF) {
                // vorbisfile takes a zero-byte read as the end of the data unless errno is set, so
                // EIO is what turns a failed callback into a read error.
                errno = EIO;
                return 0;
            }
            // A reported count above the request is cut, so m_uPosition cannot run past m_uSize.
            uGot = uRead <= uWanted ? uRead : uWanted;
            break;
        }
        case EKind::Stdio: uGot = std::fread(pDest, 1, size_t(uWanted), pSelf->m_pFile); break;
        case EKind::None: return 0;
    }
    pSelf->m_uPosition += uGot;
    return size_t(uGot / uSize);
}

int COggSource::SeekCb(void* pSource, ogg_int64_t iOffset, int iWhence) {
    COggSource* pSelf = static_cast<COggSource*>(pSource);
    // An unknown origin gives -1 and is refused. With size 1000, SEEK_END and offset -100 lead to
    // 900.
    int64_t iBase = iWhence == SEEK_SET   ? 0
                    : iWhence == SEEK_CUR ? int64_t(pSelf->m_uPosition)
                    : iWhence == SEEK_END ? int64_t(pSelf->m_uSize)
                                          : -1;
    if (iBase < 0) return -1;
    int64_t iTarget = iBase + iOffset;
    // A target equal to the size is allowed, because vorbisfile seeks to the end to learn the
    // length.
    if (iTarget < 0 || uint64_t(iTarget) > pSelf->m_uSize) return -1;
    switch (pSelf->m_eKind) {
        case EKind::Callbacks:
            if (pSelf->m_callbacks.pfnSeek(pSelf->m_pHandle, unsigned(iTarget), pSelf->m_pUserData) != FMOD_OK)
                return -1;
            break;
        case EKind::Stdio:
            if (std::fseek(pSelf->m_pFile, long(iTarget), SEEK_SET) != 0) return -1;
            break;
        default: break;
    }
    // Moved only after the underlying seek worked, so it keeps matching the real read place; a
    // memory source has nothing else to move.
    pSelf->m_uPosition = uint64_t(iTarget);
    return 0;
}

long COggSource::TellCb(void* pSource) { return long(static_cast<COggSource*>(pSource)->m_uPosition); }

}  // namespace FMOD
