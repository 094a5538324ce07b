// The flags of every file device.
#include "script/FileDevicesMask.h"

namespace {

// Sets one bit per device index, 1 + 2 + 4 + 8 + 16 = 31 for five; the count cannot exceed 32.
constexpr int32_t kFileDeviceCount = 5;

uint32_t BuildAllDevices() {
    uint32_t uMask = 0;
    for (int32_t i = 0; i < kFileDeviceCount; ++i) uMask |= 1u << i;
    return uMask;
}

}  // namespace

uint32_t GetAllFileDevicesMask() {
    static const uint32_t s_uAllDevices = BuildAllDevices();
    return s_uAllDevices;
}
