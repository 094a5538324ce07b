// CFileCacheDeviceManagedBuffer: the buffer the file-cache device hands out, a
// view of one shared cache entry.
#pragma once

#include "base/packages/DeviceManagedBuffer.h"
#include "base/packages/FileCache.h"

namespace base::packages {

class CFileCacheDeviceManagedBuffer : public CDeviceManagedBuffer {
public:
    // A view of the entry's bytes; pDevice is told at release.
    CFileCacheDeviceManagedBuffer(base::file::IDevice* pDevice, const base::global::CStrId& file,
                                  CFileCache::CEntry* pEntry)
        : CDeviceManagedBuffer(pDevice, file, pEntry->GetBuffer()), m_pEntry(pEntry) {}
    // Tells the device when not released before (through the base).
    ~CFileCacheDeviceManagedBuffer() override = default;

    // The cache entry the view shares.
    CFileCache::CEntry* GetEntry() const { return m_pEntry; }

private:
    CFileCache::CEntry* m_pEntry;
};

}  // namespace base::packages
