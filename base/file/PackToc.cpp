// Parsing the pack table, with every count, name and offset checked against the bytes held.
#include "base/file/PackToc.h"

#include <cstring>

#include "base/file/IBuffer.h"
#include "base/global/Crc32.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"

namespace base::file {

namespace {

// Assembles the word byte by byte, so neither the alignment of p nor the host's byte order
// matters. Bytes 10 04 00 00 (hex) give 1,040, the table size of a one-entry pack.
uint32_t ReadWord(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

// The buffer is the whole package here, so its own size is the limit for the entries' end offsets.
bool CPackToc::Load(const IBuffer& buffer) { return Load(buffer, buffer.GetSize()); }

bool CPackToc::Load(const IBuffer& buffer, uint32_t uFileSize) {
    if (m_bLoaded) Clear();
    const uint8_t* pData = static_cast<const uint8_t*>(buffer.GetData());
    // A buffer without data counts as 0 bytes and fails the header test.
    uint64_t size = pData != nullptr ? buffer.GetSize() : 0;
    bool bOk = size >= kHeaderBytes;
    uint32_t uCount = bOk ? ReadWord(pData + 8) : 0;
    // The entries must lie inside the table that the first word announces.
    if (bOk && kHeaderBytes + uint64_t(kEntryBytes) * uCount > uint64_t(ReadWord(pData)) + 4) {
        LOG_WARN("file", "pack table: %u entries do not fit a table of %u bytes", uCount, ReadWord(pData));
        bOk = false;
    }
    uint64_t at = kHeaderBytes;
    for (uint32_t i = 0; bOk && i < uCount; ++i, at += kEntryBytes) {
        // The first word is only the table's own claim; this test holds each entry to the bytes
        // really in the buffer.
        if (at + kEntryBytes > size) {
            LOG_WARN("file", "pack table: entry %u lies past the %llu bytes held", i,
                     static_cast<unsigned long long>(size));
            bOk = false;
            break;
        }
        const char* pName = reinterpret_cast<const char*>(pData + at);
        // The search stops at the end of the name field, so an unended name is refused rather than
        // read into the offsets behind it.
        const void* pNul = std::memchr(pName, 0, kNameBytes);
        uint32_t uStart = ReadWord(pData + at + kNameBytes);
        uint32_t uEnd = ReadWord(pData + at + kNameBytes + 4);
        // Refusing an end before the start keeps the subtraction below from wrapping: 500..800
        // gives size 300, and equal offsets give an empty entry.
        if (pNul == nullptr || uEnd < uStart || uEnd > uFileSize) {
            LOG_WARN("file", "pack table: entry %u has a bad name or range %u..%u", i, uStart, uEnd);
            bOk = false;
            break;
        }
        uint32_t uKey =
            base::global::ComputeCrc32(static_cast<uint32_t>(static_cast<const char*>(pNul) - pName), pName);
        SEntry* pEntry = base::mem::New<SEntry>(base::mem::E_ALLOC_APP, SEntry{uStart, uEnd - uStart});
        // An entry that was not added still belongs to this loop and is freed here; those added
        // earlier are freed by Clear below.
        if (pEntry == nullptr || m_entries.Add(uKey, pEntry) == nullptr) {
            base::mem::Delete(pEntry);
            bOk = false;
        }
    }
    if (!bOk) {
        Clear();
        return false;
    }
    m_bLoaded = true;
    BuildIndex();
    return true;
}

void CPackToc::BuildIndex() {
    // The slot count is a power of two, so the mask can wrap probes, and at least twice the
    // entries: 20 entries take 64 slots. With half the slots or more free, every probe ends at a
    // free one.
    uint32_t slots = 16;
    while (slots < uint32_t(m_entries.GetCount()) * 2) slots *= 2;
    m_pIndex = static_cast<SIndexSlot*>(base::mem::MemAlloc(sizeof(SIndexSlot) * slots, 8, base::mem::E_ALLOC_APP));
    // Load still succeeds; Find then uses the dictionary and GetKeyCount stays 0.
    if (m_pIndex == nullptr) return;  // no memory
    // Zeroed slots read as free, because uNumber 0 marks a free slot.
    std::memset(static_cast<void*>(m_pIndex), 0, sizeof(SIndexSlot) * slots);
    m_uIndexMask = slots - 1;
    // In insertion order, so the first entry of a key wins, as in the dictionary.
    for (auto* pElement = m_entries.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        uint32_t i = IndexSlot(pElement->GetKey(), m_uIndexMask);
        for (; m_pIndex[i].uNumber != 0; i = (i + 1) & m_uIndexMask) {
            if (m_pIndex[i].uKey == pElement->GetKey()) break;
        }
        // The probe stopped either at a free slot, which takes the key, or at the same key, whose
        // later entry is skipped. Numbers start at 1 in the slot to keep 0 for free.
        if (m_pIndex[i].uNumber == 0)
            m_pIndex[i] = SIndexSlot{pElement->GetKey(), ++m_uKeyCount, *pElement->GetValue()};
    }
}

const CPackToc::SEntry* CPackToc::FindInDictionary(uint32_t uKey) const {
    auto* pElement = m_entries.FindByStrId(uKey);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void CPackToc::Clear() {
    base::mem::MemFree(m_pIndex);
    m_pIndex = nullptr;
    m_uIndexMask = 0;
    m_uKeyCount = 0;
    // The dictionary holds only pointers, so the entries are freed before it is emptied.
    for (auto* pElement = m_entries.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        base::mem::Delete(pElement->GetValue());
    }
    m_entries.Clear();
    m_bLoaded = false;
}

}  // namespace base::file
