// A file device: one source of files (a folder, a pack file, a queue of other
// devices) registered with the file manager under a name. Operations answer
// the codes of EDeviceResult; the manager turns them into true and false and
// reports every code above 1 through its error callback.
#pragma once

#include <cstdint>

#include "base/file/SFileInfo.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/mem/IAllocator.h"

namespace base::file {

class IBuffer;

// Result codes of the device operations.
enum EDeviceResult : int32_t {
    E_DEVICE_OK = 0,
    E_DEVICE_NOT_FOUND = 1,            // benign: the file or folder is not there
    E_DEVICE_UNSUPPORTED = 2,          // not supported, bad argument or device not usable
    E_DEVICE_WRITE_FAILED = 4,         // write or delete failure
    E_DEVICE_READ_FAILED = 0x7FFFFFFF  // no memory for the buffer, or a short read
};

class IDevice {
public:
    // A device base with nothing in it.
    IDevice() = default;
    IDevice(const IDevice&) = delete;
    IDevice& operator=(const IDevice&) = delete;
    // Devices are made with base::mem::New and destroyed with base::mem::Delete.
    virtual ~IDevice() = default;

    // The name under which the device was created.
    virtual const base::global::CStrId& GetName() const = 0;
    // Opens or prepares the device; whether it is mounted afterwards.
    virtual bool Mount() = 0;
    // Closes the device.
    virtual void Unmount() = 0;
    // Whether the device is mounted.
    virtual bool IsMounted() const = 0;
    // Fills the wanted fields (EFileInfoField bits) of a file.
    virtual int32_t GetInfo(const base::global::CStrId& file, SFileInfo& info, uint32_t uWanted) = 0;
    // Reads a whole file into a new buffer owned by the caller; 2 without an out pointer.
    virtual int32_t ReadFile(const base::global::CStrId& file, IBuffer** ppOut, bool bBinary,
                             base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag) = 0;
    // Drops a loaded or cached copy of a file.
    virtual int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) = 0;
    // Writes a listing of the device's state to the debug log.
    virtual void Dump() = 0;
    // 0 when the folder is there, 1 when not.
    virtual int32_t FolderExists(const base::global::CStrId& folder);
    // Creates a folder with every missing level.
    virtual int32_t CreateFolder(const base::global::CStrId& folder);
    // Removes a folder, with everything in it when recursive.
    virtual int32_t RemoveFolder(const base::global::CStrId& folder, bool bRecursive);
    // Appends the sub-folders of a folder, and theirs down to iDepth more levels.
    virtual int32_t ListFolders(const base::global::CStrId& folder, int32_t iDepth,
                                base::global::CRntList<base::global::CStrId>& out);
    // Creates or replaces a file.
    virtual int32_t WriteFile(const base::global::CStrId& file, const void* pData, uint32_t uSize);
    // Deletes a file.
    virtual int32_t DeleteFile(const base::global::CStrId& file);
    // Gives a file a new name on the same device, replacing a file of that name.
    virtual int32_t RenameFile(const base::global::CStrId& from, const base::global::CStrId& to);
    // The devices a read is handed to in turn until one answers other than 1
    // (a queue's members, fixed after set-up), so that the file manager asks
    // them itself, one layer fewer per read; null when the device reads itself.
    virtual const base::global::CRntList<IDevice*>* GetReadMembers() const { return nullptr; }
};

}  // namespace base::file
