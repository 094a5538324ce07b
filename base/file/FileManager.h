// The file manager: the one entry of all file access. It routes each operation
// to the device a path names, or to the default read or write device when the
// path names none, turns device codes into true and false, and passes every
// code above 1 with its device to one error callback. No lock: the registry is
// built at start-up and only read afterwards.
#pragma once

#include <cstdint>

#include "base/file/IDevice.h"
#include "base/file/Path.h"
#include "base/file/SFileInfo.h"
#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/mem/IAllocator.h"

namespace base::file {

class IBuffer;

// Receives every device code above 1 with the device that gave it.
using TFileErrorCallback = void (*)(uint32_t uUserValue, IDevice* pDevice, int32_t iCode);

// GetInstance creates the manager on first use; DestroyInstance destroys it
// (its devices are not destroyed) so that the next GetInstance builds a new one.
class CFileManager : public base::global::ISingleton<CFileManager> {
public:
    // An empty registry, no default devices and no error callback.
    CFileManager();
    CFileManager(const CFileManager&) = delete;
    CFileManager& operator=(const CFileManager&) = delete;
    // Empties the registry without destroying the devices.
    virtual ~CFileManager();

    // Mounts a registered device; false for a name not registered.
    virtual bool MountDevice(const base::global::CStrId& name);
    // Mounts a registered device again.
    virtual bool RemountDevice(const base::global::CStrId& name);
    // Fills the wanted fields of a file's information (read device).
    virtual bool GetInfo(const CPath& path, SFileInfo& info, uint32_t uWanted);
    // Reads a whole file into a new buffer owned by the caller (read device); on
    // false the out pointer is left as it was.
    virtual bool ReadFile(const CPath& path, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                          uint32_t uAlignment, uint32_t uTag);
    // Drops a loaded or cached copy of a file (read device).
    virtual bool ReleaseFile(const CPath& path, bool bForce);
    // Creates or replaces a file (write device).
    virtual bool WriteFile(const CPath& path, const void* pData, uint32_t uSize);
    // Deletes a file (write device).
    virtual bool DeleteFile(const CPath& path);
    // Renames a file (write device); both paths name the same device.
    virtual bool RenameFile(const CPath& from, const CPath& to);
    // Whether a folder is there (named device only).
    virtual bool FolderExists(const CPath& path);
    // Creates a folder with every missing level (named device only).
    virtual bool CreateFolder(const CPath& path);
    // Removes a folder (named device only).
    virtual bool RemoveFolder(const CPath& path, bool bRecursive);
    // Appends the sub-folders down to iDepth more levels as paths on the device (named device only).
    virtual bool ListFolders(const CPath& path, int32_t iDepth, base::global::CRntList<CPath>& out);
    // Lists every registered device to the debug log.
    virtual void Dump();

    // Registers a device under a name (no check for a name already there).
    void AddDevice(const base::global::CStrId& name, IDevice* pDevice);
    // The first device registered under a name, or null.
    IDevice* GetDevice(const base::global::CStrId& name) const;
    // Makes a registered device the default for reads; an unknown name changes nothing.
    void SetDefaultReadDevice(const base::global::CStrId& name);
    // Makes a registered device the default for writes; an unknown name changes nothing.
    void SetDefaultWriteDevice(const base::global::CStrId& name);
    // The default device for reads, or null.
    IDevice* GetDefaultReadDevice() const { return m_pDefaultReadDevice; }
    // The default device for writes, or null.
    IDevice* GetDefaultWriteDevice() const { return m_pDefaultWriteDevice; }
    // Sets the callback that receives every code above 1.
    void SetErrorCallback(TFileErrorCallback pCallback, uint32_t uUserValue);
    // Mounts every registered device that is not mounted, in registration order.
    void MountAll();
    // Unmounts a device and removes its first entry; the device is not destroyed.
    // A default that pointed at it is cleared.
    void RemoveDevice(const base::global::CStrId& name);
    // Unmounts every device, destroys them all, empties the registry and clears the defaults.
    void RemoveAllDevices();
    // Whether a file exists on the read device.
    bool FileExists(const CPath& path);
    // -1 when A is missing, else 1 when B is missing, else the sign-preserving
    // difference of the modification times (A minus B), held to 32 bits.
    int32_t CompareFileTimes(const CPath& pathA, const CPath& pathB);
    // Appends the direct sub-folders of a folder as paths on its device; false unless the device answered 0.
    bool ListSubFolders(const CPath& path, base::global::CRntList<CPath>& out);
    // Passes a code and its device to the error callback, when one is set.
    void ReportError(int32_t iCode, IDevice* pDevice);

private:
    // The path's device, or the default read device for an empty device name.
    IDevice* ReadDevice(const CPath& path) const;
    // The path's device, or the default write device for an empty device name.
    IDevice* WriteDevice(const CPath& path) const;
    // The path's device by name only.
    IDevice* NamedDevice(const CPath& path) const;
    // True for 0; false for the rest, reporting every code above 1.
    bool Answer(int32_t iCode, IDevice* pDevice);

    base::global::CRntDictionary<base::global::CStrId, IDevice*> m_devices;
    IDevice* m_pDefaultWriteDevice;
    IDevice* m_pDefaultReadDevice;
    // The default read device's members, asked in turn in its place (null: the device itself).
    const base::global::CRntList<IDevice*>* m_pDefaultReadMembers = nullptr;
    uint32_t m_uErrorUserValue;
    TFileErrorCallback m_pErrorCallback;
};

}  // namespace base::file
