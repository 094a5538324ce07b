// The parsed table of a pack file or package: entries keyed by the CRC-32 of
// their names (the names themselves are not kept), each an offset and a size.
// Stored layout, 32-bit little-endian words: table size (8 + 1,032 x count),
// a second word the reader ignores, the count, then per entry a 1,024-byte name
// ended by a NUL, the start and the end offset of its bytes in the file.
// Beside the dictionary, a loaded table keeps an open-addressed index of the
// first entry of every key, a copy of the entry in its slot, so that a look-up
// is one or two probes and reads nothing else. Each indexed key has a number
// (0, 1, ... in table order), so that an owner can keep a side table per entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/global/RntDictionary.h"

namespace base::file {

class IBuffer;

struct CPackToc {
    // Bytes of the three header words.
    static constexpr uint32_t kHeaderBytes = 12;
    // Bytes of one entry of the table.
    static constexpr uint32_t kEntryBytes = 1032;
    // Bytes of the name field of an entry.
    static constexpr uint32_t kNameBytes = 1024;

    struct SEntry {
        uint32_t m_uOffset;  // first byte, from the start of the file
        uint32_t m_uSize;
    };

    // An empty table, not loaded.
    CPackToc() = default;
    CPackToc(const CPackToc&) = delete;
    CPackToc& operator=(const CPackToc&) = delete;
    // Frees every entry.
    ~CPackToc() { Clear(); }

    // Parses a table at the start of the buffer whose entries lie in a file of
    // uFileSize bytes; false (and an empty, unloaded table) when the table is cut
    // short, a name is not ended inside its field, or an entry does not fit the file.
    bool Load(const IBuffer& buffer, uint32_t uFileSize);
    // Parses a table whose entries lie inside the same buffer (a whole package).
    bool Load(const IBuffer& buffer);
    // The first entry of a key, or null; valid until the table is cleared or loaded again.
    const SEntry* Find(uint32_t uKey) const {
        if (m_pIndex == nullptr) return FindInDictionary(uKey);
        for (uint32_t i = IndexSlot(uKey, m_uIndexMask); m_pIndex[i].uNumber != 0; i = (i + 1) & m_uIndexMask) {
            if (m_pIndex[i].uKey == uKey) return &m_pIndex[i].entry;
        }
        return nullptr;
    }
    // Frees every entry; not loaded afterwards.
    void Clear();
    // The number of an entry that Find gave, below GetKeyCount; -1 without the index.
    int32_t GetKeyNumber(const SEntry* pEntry) const {
        const uintptr_t at = reinterpret_cast<uintptr_t>(pEntry) - offsetof(SIndexSlot, entry);
        const uintptr_t first = reinterpret_cast<uintptr_t>(m_pIndex);
        if (m_pIndex == nullptr || at < first || at > first + sizeof(SIndexSlot) * m_uIndexMask) return -1;
        return static_cast<int32_t>(reinterpret_cast<const SIndexSlot*>(at)->uNumber) - 1;
    }
    // Distinct keys of the index (0 without one).
    uint32_t GetKeyCount() const { return m_uKeyCount; }

    bool m_bLoaded = false;
    base::global::CRntDictionary<uint32_t, SEntry*> m_entries;

private:
    struct SIndexSlot {
        uint32_t uKey;
        uint32_t uNumber;  // the key's number plus 1; 0 for a free slot
        SEntry entry;
    };
    // Builds the index from the dictionary; without memory the dictionary alone answers.
    void BuildIndex();
    // Find without the index.
    const SEntry* FindInDictionary(uint32_t uKey) const;
    // The home slot of a key.
    static uint32_t IndexSlot(uint32_t uKey, uint32_t uMask) { return (uKey * 0x9E3779B1u) >> 7 & uMask; }

    SIndexSlot* m_pIndex = nullptr;
    uint32_t m_uIndexMask = 0;
    uint32_t m_uKeyCount = 0;
};

}  // namespace base::file
