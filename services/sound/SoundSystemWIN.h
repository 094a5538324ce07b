// CSoundSystemWIN: the sound system as the program starts it: Init creates
// and configures the mixer (driver, speaker mode, software format) and gives
// it the file callbacks of the stream device, so streams read "packstream".
#pragma once

#include "services/sound/SoundSystemFMOD.h"

namespace base::file {
class CPackDeviceWin;
}

namespace sound {

class CSoundSystemWIN : public CSoundSystemFMOD {
public:
    // The oldest mixer version the system runs on.
    static constexpr unsigned int kRequiredVersion = 0x00044412;
    // Channels made by Init.
    static constexpr int kChannelCount = 30;

    // A system streaming from the device (may be null: streams then read plain files).
    explicit CSoundSystemWIN(base::file::CPackDeviceWin* pStreamDevice) : m_pStreamDevice(pStreamDevice) {}
    ~CSoundSystemWIN() override;

    // Starts the mixer; true when its init succeeded (also without a sound device).
    bool Init() override;

    base::file::CPackDeviceWin* GetStreamDevice() const { return m_pStreamDevice; }

private:
    base::file::CPackDeviceWin* m_pStreamDevice;
};

}  // namespace sound
