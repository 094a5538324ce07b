// CSaveDataRequestHandlerFSDevice: the save-data requests on a file device
// ("savedata", the settings folder). A slot is a folder of the device; each
// blackboard is one file ("<name><extension>", lower case), or one file per
// package when it has packages, holding exactly its serialised form.
//
// A save first writes every file under a temporary name, and renames them
// over the old files only when all were written, so a failed or interrupted
// save leaves the previous save whole. Slot folders are checked before use:
// an empty folder (the device root), "..", ":" or a leading "/" is refused.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "services/savedata/ISaveDataRequestHandler.h"
#include "services/savedata/SaveDataRequest.h"

class CBlackboard;

class CSaveDataRequestHandlerFSDevice final : public ISaveDataRequestHandler {
public:
    // The name a file is written under before it is renamed over its own.
    static constexpr const char* kTemporarySuffix = ".tmp";
    // The profile file and the file holding a profile's "Description".
    static constexpr const char* kProfileFile = "pkprfl.bqvsv";
    static constexpr const char* kCommonFile = "common.bqvsv";

    // A handler on the named device.
    explicit CSaveDataRequestHandlerFSDevice(const char* szDevice = "savedata");
    ~CSaveDataRequestHandlerFSDevice() override = default;

    void Init(TInitCallback pfnCallback) override;
    int32_t CheckDevice() override;
    int32_t Process(CSaveDataRequest& request) override;

    // True for a slot folder a request may use: letters, digits, "_", "-", "."
    // and "/" between folders, never empty, "..", ":" or a leading "/".
    static bool IsValidSlotFolder(const char* szFolder);
    // "<device>:<folder>/<file>" ("<device>:<folder>" for an empty file name).
    base::global::CRntString MakePath(const base::global::CRntString& sFolder, const char* szFile) const;

private:
    int32_t Save(CSaveDataRequest::SSlot& slot, bool bForce);
    int32_t Load(CSaveDataRequest::SSlot& slot);
    int32_t Delete(const CSaveDataRequest::SSlot& slot);
    int32_t Enumerate(CSaveDataRequest& request);
    // Reads one file whole into the blackboard; false when it is missing or does not deserialise.
    bool ReadInto(CBlackboard& blackboard, const base::global::CRntString& sPath);

    base::global::CRntString m_sDevice;
};
