// The file work behind the save-data manager: device set-up and the requests.
// CSaveDataRequestHandlerFSDevice does it on a file device.
#pragma once

#include <cstdint>

class CSaveDataRequest;

class ISaveDataRequestHandler {
public:
    // The callback of Init: the result (2 device ready, 0 not) and 0.
    using TInitCallback = void (*)(int32_t iResult, int32_t iUnused);

    virtual ~ISaveDataRequestHandler() = default;

    // Nothing to do on this platform.
    virtual void OnUser(int32_t /*iUser*/) {}
    // Makes the device ready and reports CheckDevice to the callback (when given).
    virtual void Init(TInitCallback pfnCallback) = 0;
    // Device selection: nothing to do on this platform (the second is the
    // script's CommitSaveDataDeviceSelection).
    virtual void BeginDeviceSelection() {}
    virtual void CommitDeviceSelection() {}
    // 2 when the device is there, else 0.
    virtual int32_t CheckDevice() = 0;
    // Disk space a save needs, in KiB.
    virtual int32_t GetRequiredDiskSpaceKB() { return 0; }
    // Most profiles an enumeration looks for.
    virtual int32_t GetMaxProfiles() { return 64; }
    // Runs the request; its result code.
    virtual int32_t Process(CSaveDataRequest& request) = 0;
    // Called when the manager waits for idle.
    virtual void OnWaitIdle() {}
};
