// CFileCacheDevice: the device "binaries", the default device for reads. It
// shares one loaded copy of a file among all its readers while any holds it,
// and with a table of contents loaded it answers sizes from the table and
// refuses unlisted files without asking the devices below. A short lock of
// its own guards the cache; it is never held while the device below is asked,
// so reads from several threads and package unload callbacks cannot deadlock.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/file/IDevice.h"
#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"
#include "base/packages/DeviceToc.h"
#include "base/packages/FileCache.h"

namespace base::packages {

class CFileCacheDevice : public base::file::IDevice {
public:
    // A device of the name over pDevice (not owned); empty cache, no table of contents.
    CFileCacheDevice(const base::global::CStrId& name, base::file::IDevice* pDevice)
        : m_name(name), m_pDevice(pDevice) {}
    // Deletes every cache entry.
    ~CFileCacheDevice() override;

    // Reads a table of contents through the device below; whether it loaded.
    bool ReadToc(const base::global::CStrId& file);
    // The table of contents.
    const CDeviceToc& GetToc() const { return m_toc; }
    // Buffers handed out for a file and not released; 0 when not cached.
    int32_t GetCacheCount(const base::global::CStrId& file);
    // Number of files cached.
    int32_t GetCachedFileCount();

    // The name.
    const base::global::CStrId& GetName() const override { return m_name; }
    // Nothing to do; true.
    bool Mount() override { return true; }
    // Deletes every cache entry, whatever its count.
    void Unmount() override;
    // Always true.
    bool IsMounted() const override { return true; }
    // Sizes from the table of contents when loaded, else the device below's answer.
    int32_t GetInfo(const base::global::CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) override;
    // A buffer over the shared copy, reading it first when no reader holds it; 2 without an out pointer.
    int32_t ReadFile(const base::global::CStrId& file, base::file::IBuffer** ppOut, bool bBinary,
                     base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag) override;
    // Drops one reader of a file (force: every reader); the last one frees the copy.
    int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) override;
    // Lists the device, the device below and the cached files.
    void Dump() override;
    // Passed to the device below.
    int32_t FolderExists(const base::global::CStrId& folder) override;
    // Passed to the device below.
    int32_t CreateFolder(const base::global::CStrId& folder) override;
    // Passed to the device below.
    int32_t RemoveFolder(const base::global::CStrId& folder, bool bRecursive) override;
    // Passed to the device below.
    int32_t ListFolders(const base::global::CStrId& folder, int32_t iDepth,
                        base::global::CRntList<base::global::CStrId>& out) override;
    // Passed to the device below.
    int32_t WriteFile(const base::global::CStrId& file, const void* pData, uint32_t uSize) override;

private:
    // A result code and an entry to delete once the lock is let go.
    struct SHandOut {
        int32_t iCode;
        CFileCache::CEntry* pSpare;
    };

    // Hands out a view of an entry (under the lock).
    SHandOut HandOut(CFileCache::CEntry* pEntry, const base::global::CStrId& file, base::file::IBuffer** ppOut);
    // Takes every entry out of the cache (under the lock) and deletes them (outside it).
    void DeleteAllEntries();

    base::global::CStrId m_name;
    base::file::IDevice* m_pDevice;
    CDeviceToc m_toc;
    base::global::CRntDictionary<base::global::CStrId, CFileCache::CEntry*> m_cache;
    std::mutex m_lock;
};

}  // namespace base::packages
