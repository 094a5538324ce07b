// Mixer start-up and the stream device's file callbacks.
#include "services/sound/SoundSystemWIN.h"

#include <cstring>

#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "platform/fmod/Fmod.h"

namespace sound {

namespace {

using base::file::CPackDeviceWin;

// Brings up the mixer and routes its file access to the pack stream device. Init creates the
// mixer, fits the output to the first driver, installs the file callbacks and then starts it; the
// settings come first because the mixer takes them in at System::init. The open callback has no
// user data to work from, so Init leaves the device in a file-wide pointer. Each open file then
// carries its device and stream record, and the read, seek and close callbacks use those instead
// of the pointer.
constexpr const char* kLog = "sound";
constexpr int kDriverNameLength = 256;

// The device the open callback opens on; set by Init (one sound system at a time).
CPackDeviceWin* s_pOpenDevice = nullptr;

// The mixer's file callbacks answer its error codes: without a stream device
// (InitWithDevice(null)) nothing opens, and a handle opened without one reads nothing.
FMOD_RESULT OpenCallback(const char* szName, int /*unicode*/, unsigned int* puSize, void** ppHandle, void** ppUser) {
    CPackDeviceWin* pDevice = s_pOpenDevice;
    if (pDevice == nullptr || szName == nullptr) return FMOD_ERR_FILE_NOTFOUND;
    CPackDeviceWin::SStream* pStream = pDevice->OpenStream(base::global::CStrId(szName));
    if (pStream == nullptr) return FMOD_ERR_FILE_NOTFOUND;
    *ppHandle = pStream;
    *puSize = pStream->m_entry.m_uSize;
    *ppUser = pDevice;
    return FMOD_OK;
}

// pUser is the device that opened the stream, so the stream goes back to its owner even if
// s_pOpenDevice has changed since.
FMOD_RESULT CloseCallback(void* pHandle, void* pUser) {
    CPackDeviceWin* pDevice = static_cast<CPackDeviceWin*>(pUser);
    if (pDevice == nullptr) return FMOD_ERR_INVALID_PARAM;
    pDevice->CloseStream(static_cast<CPackDeviceWin::SStream*>(pHandle));
    return FMOD_OK;
}

FMOD_RESULT ReadCallback(void* pHandle, void* pBuffer, unsigned int uSize, unsigned int* puRead, void* pUser) {
    CPackDeviceWin* pDevice = static_cast<CPackDeviceWin*>(pUser);
    // Zeroed before the device check, so a failed read reports no bytes.
    if (puRead != nullptr) *puRead = 0;
    if (pDevice == nullptr) return FMOD_ERR_FILE_BAD;
    uint32_t uRead = 0;
    int32_t iResult = pDevice->ReadStream(static_cast<CPackDeviceWin::SStream*>(pHandle), uSize, pBuffer, &uRead);
    if (iResult == CPackDeviceWin::E_STREAM_OK) {
        if (puRead != nullptr) *puRead = uRead;
        return FMOD_OK;
    }
    // The end of the stream is told apart from a failure, since the mixer takes it as the normal
    // end of a file; other results count as a bad file.
    return iResult == CPackDeviceWin::E_STREAM_END ? FMOD_ERR_FILE_EOF : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT SeekCallback(void* pHandle, unsigned int uPosition, void* pUser) {
    CPackDeviceWin* pDevice = static_cast<CPackDeviceWin*>(pUser);
    if (pDevice == nullptr) return FMOD_ERR_FILE_BAD;
    pDevice->SeekStream(static_cast<CPackDeviceWin::SStream*>(pHandle), uPosition);
    return FMOD_OK;
}

}  // namespace

CSoundSystemWIN::~CSoundSystemWIN() {
    Shutdown();
    // Cleared only while it is still this system's device: a system started later may have put its
    // own there. Shutdown has run by now.
    if (s_pOpenDevice == m_pStreamDevice) s_pOpenDevice = nullptr;
}

// A step that fails after creation leaves the mixer object in m_pSystem, so a further Init is
// refused while it is there.
bool CSoundSystemWIN::Init() {
    if (m_pSystem != nullptr) return false;  // already started
    if (!Succeeded(FMOD_System_Create(&m_pSystem), "FMOD_System_Create")) return false;
    unsigned int uVersion = 0;
    if (!Succeeded(m_pSystem->getVersion(&uVersion), "System::getVersion")) return false;
    if (uVersion < kRequiredVersion) {
        LOG_ERROR("sound", "Error! You are using an old version of FMOD %08x. This program requires %08x", uVersion,
                  kRequiredVersion);
        return false;
    }
    int iDrivers = 0;
    if (!Succeeded(m_pSystem->getNumDrivers(&iDrivers), "System::getNumDrivers")) return false;
    // Without a driver the mixer runs with silent output, so Init can still succeed and the rest
    // of the sound code has a system to work with.
    if (iDrivers == 0) {
        if (!Succeeded(m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "System::setOutput")) return false;
    } else {
        FMOD_CAPS caps = FMOD_CAPS_NONE;
        FMOD_SPEAKERMODE eSpeakerMode = FMOD_SPEAKERMODE_STEREO;
        if (!Succeeded(m_pSystem->getDriverCaps(0, &caps, nullptr, nullptr, &eSpeakerMode), "System::getDriverCaps") ||
            !Succeeded(m_pSystem->setSpeakerMode(eSpeakerMode), "System::setSpeakerMode"))
            return false;
        // With emulated hardware mixing, a larger buffer guards against stutter at the price of
        // delay: 10 blocks of 1024 samples are 10240, about 213 ms at 48 kHz.
        if ((caps & FMOD_CAPS_HARDWARE_EMULATED) &&
            !Succeeded(m_pSystem->setDSPBufferSize(1024, 10), "System::setDSPBufferSize"))
            return false;
        char acName[kDriverNameLength] = {};
        if (!Succeeded(m_pSystem->getDriverInfo(0, acName, kDriverNameLength, nullptr), "System::getDriverInfo"))
            return false;
        // A substring match, so the text may stand anywhere in the driver name; such drivers get
        // 48 kHz float output.
        if (std::strstr(acName, "SigmaTel") != nullptr &&
            !Succeeded(m_pSystem->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, FMOD_DSP_RESAMPLER_LINEAR),
                       "System::setSoftwareFormat"))
            return false;
    }
    if (m_pStreamDevice != nullptr && m_pStreamDevice->IsMounted()) {
        // The open callback hands the device to the other callbacks as the file's user data.
        s_pOpenDevice = m_pStreamDevice;
        if (!Succeeded(m_pSystem->setFileSystem(&OpenCallback, &CloseCallback, &ReadCallback, &SeekCallback, nullptr,
                                                nullptr, -1),
                       "System::setFileSystem"))
            return false;
    }
    int iResult = m_pSystem->init(kChannelCount, FMOD_INIT_NORMAL, nullptr);
    // This error can mean that the device refuses the chosen speaker mode, so one more try is made
    // in stereo before giving up.
    if (iResult == FMOD_ERR_OUTPUT_CREATEBUFFER) {
        if (!Succeeded(m_pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), "System::setSpeakerMode")) return false;
        iResult = m_pSystem->init(kChannelCount, FMOD_INIT_NORMAL, nullptr);
    }
    if (!Succeeded(iResult, "System::init")) {
        LOG_WARN(kLog, "the sound system does not start: %s", FMOD_ErrorString(iResult));
        return false;
    }
    return true;
}

}  // namespace sound
