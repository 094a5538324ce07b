// The image tests' headless device.
#include "tests/support/device/TestDevice.h"

#include "graphics/constants/ImmediateConstants.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/shaders/ProgramConstantTables.h"
#include "window/WindowLayer.h"

namespace test::device {

namespace {

// Remembers whether the last successful start also made the constant cache, so that StopDevice
// destroys it only then.
bool s_bPrograms = false;

int IdleFrame() { return 1; }

}  // namespace

bool StartDevice(uint32_t uWidth, uint32_t uHeight, EDrawing eDrawing) {
    qvapi::windx9::SDeviceStartParams params;
    params.uWidth = uWidth;
    params.uHeight = uHeight;
    params.pfnFrame = &IdleFrame;
    if (!qvapi::windx9::InitDevice(params)) return false;
    // Set only once the device is running; a failed start returns earlier and leaves the flag
    // alone.
    s_bPrograms = eDrawing == EDrawing::E_PROGRAMS;
    if (s_bPrograms) {
        qvapi::windx9::InstallProgramConstantTables();
        qvapi::core::CreateImmediateConstantCache();
    }
    return true;
}

void StopDevice() {
    // The cache goes before the device it was made after. Clearing the flag keeps a second stop
    // from destroying it again.
    if (s_bPrograms) qvapi::core::DestroyImmediateConstantCache();
    s_bPrograms = false;
    qvapi::windx9::ShutdownDevice();
    ResetWindowLayer();
}

}  // namespace test::device
