// The local file device: the files of one folder of the local file system,
// named relative to that root with "/" between folders ("\" read as "/").
// Names that would leave the root (absolute names, ".." steps) are refused as
// not found; a name missing under its exact spelling falls back to the first
// entry that matches it ignoring case. No lock and no state beyond the name
// and root: each operation opens and closes its own file or folder walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/file/IDevice.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"

namespace base::file {

class CDeviceWin : public IDevice {
public:
    // A device over the absolute form of the root folder, which always ends with "/".
    CDeviceWin(const base::global::CStrId& name, const char* pRoot);
    ~CDeviceWin() override = default;

    // The name.
    const base::global::CStrId& GetName() const override { return m_name; }
    // Nothing to do; true.
    bool Mount() override { return true; }
    // Nothing to do.
    void Unmount() override {}
    // Always mounted.
    bool IsMounted() const override { return true; }
    // Whether the file is there, and its wanted size and times; always 0.
    int32_t GetInfo(const base::global::CStrId& file, SFileInfo& info, uint32_t uWanted) override;
    // Reads a file whole; 1 when missing, 2 without an out pointer, 0x7FFFFFFF on a failed read.
    int32_t ReadFile(const base::global::CStrId& file, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                     uint32_t uAlignment, uint32_t uTag) override;
    // Not supported; 2.
    int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) override;
    // Logs the name and the root.
    void Dump() override;
    // 0 when a folder (or file) of that name is there, 1 when not.
    int32_t FolderExists(const base::global::CStrId& folder) override;
    // Creates the folder with every missing level; 0, or 4 when it is not there afterwards.
    int32_t CreateFolder(const base::global::CStrId& folder) override;
    // Removes an empty folder, or a folder and everything in it.
    int32_t RemoveFolder(const base::global::CStrId& folder, bool bRecursive) override;
    // Appends the sub-folders, each before its own, down to iDepth more levels.
    int32_t ListFolders(const base::global::CStrId& folder, int32_t iDepth,
                        base::global::CRntList<base::global::CStrId>& out) override;
    // Creates the file's folder when missing, then creates or replaces the file.
    int32_t WriteFile(const base::global::CStrId& file, const void* pData, uint32_t uSize) override;
    // Deletes a file; 4 when it cannot (a missing file included).
    int32_t DeleteFile(const base::global::CStrId& file) override;
    // Renames a file in one step (a file of the new name is replaced); 1 when the
    // file is missing, 4 when it cannot be renamed.
    int32_t RenameFile(const base::global::CStrId& from, const base::global::CStrId& to) override;

    // The absolute root folder.
    const base::global::CRntString& GetRoot() const { return m_root; }

private:
    // Builds root + name with case fallback; E_DEVICE_OK, or the code to answer.
    int32_t MakeFullPath(const base::global::CStrId& name, char* pOut, size_t outSize) const;
    // The device-relative name of an entry of a folder.
    static base::global::CStrId ChildName(const base::global::CStrId& folder, const char* pEntry);

    base::global::CStrId m_name;
    base::global::CRntString m_root;
};

}  // namespace base::file
