// TStrData: the shared entry of one interned text: the text, its CRC-32, its
// length, the number of ids that point at it, the hash the table's side index
// keeps and the next entry of the same CRC. The count is atomic: ids are copied and dropped on the pack loader's
// thread too.
#pragma once

#include <atomic>
#include <cstdint>

namespace base::global {

struct TStrData {
    char* m_pText;                     // owned copy with its zero; null only in the empty entry
    uint32_t m_uCrc;                   // ComputeCrc32 of the bytes, the zero not included
    int32_t m_iLength;                 // number of characters
    std::atomic<int32_t> m_iRefCount;  // ids pointing here; not kept for the empty entry
    uint32_t m_uIndexHash;             // the table's side-index hash of the text (in the padding)
    TStrData* m_pNext;                 // next entry with the same crc, null at the end
};

// The entry every empty id shares; never freed.
extern constinit TStrData g_StrIdEmptyEntry;

}  // namespace base::global
