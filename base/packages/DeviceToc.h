// CDeviceToc: the table of contents "system/files.toc", every file the default
// device can serve with its size, keyed by the CRC-32 of the file's name.
// Stored layout: 8-byte records {key, size} (32-bit little-endian) to the end
// of the file, no header; a length that is not a multiple of 8 is rejected.
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"

namespace base::file {
class IBuffer;
}

namespace base::packages {

class CDeviceToc {
public:
    // Bytes of one record.
    static constexpr uint32_t kRecordBytes = 8;

    struct SEntry {
        uint32_t m_uSize;
    };

    // Empty and not loaded.
    CDeviceToc() = default;
    CDeviceToc(const CDeviceToc&) = delete;
    CDeviceToc& operator=(const CDeviceToc&) = delete;
    // Frees every entry.
    ~CDeviceToc() { Clear(); }

    // Replaces the content with the records of a whole "files.toc"; false (and
    // not loaded) when the last record is cut short.
    bool Load(const base::file::IBuffer& buffer);
    // Whether a file of the key is listed.
    bool Contains(uint32_t uKey) const { return Find(uKey) != nullptr; }
    // The first record of the key, or null.
    SEntry* Find(uint32_t uKey) const;
    // Frees every entry; not loaded afterwards.
    void Clear();
    // Whether a table has been loaded.
    bool IsLoaded() const { return m_bLoaded; }
    // Number of records held.
    int32_t GetCount() const { return m_entries.GetCount(); }

private:
    bool m_bLoaded = false;
    base::global::CRntDictionary<uint32_t, SEntry*> m_entries;
};

}  // namespace base::packages
