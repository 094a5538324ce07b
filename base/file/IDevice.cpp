// The base behaviour of the optional device operations: not supported.
#include "base/file/IDevice.h"

#include "base/log/Log.h"

namespace base::file {

using base::global::CStrId;

namespace {

// Shared answer of the optional operations below: it logs the device's name with the operation and
// gives code 2. Being above 1, that code also reaches the file manager's error callback, unlike
// code 1 for a missing file or folder.
int32_t Unsupported(const IDevice& device, const char* pOperation) {
    LOG_WARN("file", "device '%s': %s is not supported", device.GetName().GetText(), pOperation);
    return E_DEVICE_UNSUPPORTED;
}

}  // namespace

int32_t IDevice::FolderExists(const CStrId&) { return Unsupported(*this, "FolderExists"); }

int32_t IDevice::CreateFolder(const CStrId&) { return Unsupported(*this, "CreateFolder"); }

int32_t IDevice::RemoveFolder(const CStrId&, bool) { return Unsupported(*this, "RemoveFolder"); }

int32_t IDevice::ListFolders(const CStrId&, int32_t, base::global::CRntList<CStrId>&) {
    return Unsupported(*this, "ListFolders");
}

// A device that leaves these three as they are, as the pack device does, is read-only.
int32_t IDevice::WriteFile(const CStrId&, const void*, uint32_t) { return Unsupported(*this, "WriteFile"); }

int32_t IDevice::DeleteFile(const CStrId&) { return Unsupported(*this, "DeleteFile"); }

int32_t IDevice::RenameFile(const CStrId&, const CStrId&) { return Unsupported(*this, "RenameFile"); }

}  // namespace base::file
