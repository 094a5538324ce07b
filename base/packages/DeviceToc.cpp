// Parsing the table of contents.
#include "base/packages/DeviceToc.h"

#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"

namespace base::packages {

namespace {

// Assembles a little-endian word byte by byte, so p needs no alignment: bytes 1, 2, 0, 0 give 513.
uint32_t ReadWord(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

// Old entries go before the new data is checked, so a failed load leaves the table empty.
bool CDeviceToc::Load(const base::file::IBuffer& buffer) {
    if (m_bLoaded || m_entries.GetCount() > 0) Clear();
    const uint8_t* pData = static_cast<const uint8_t*>(buffer.GetData());
    // Null data counts as size 0, which passes the check below and loads as an empty table.
    uint32_t uSize = pData != nullptr ? buffer.GetSize() : 0;
    if (uSize % kRecordBytes != 0) {
        LOG_WARN("packages", "files.toc: %u bytes is not a whole number of records", uSize);
        return false;
    }
    // The first word of each record is the key, the second the entry's value.
    for (uint32_t at = 0; at < uSize; at += kRecordBytes) {
        SEntry* pEntry = base::mem::New<SEntry>(base::mem::E_ALLOC_APP, SEntry{ReadWord(pData + at + 4)});
        if (pEntry == nullptr || m_entries.Add(ReadWord(pData + at), pEntry) == nullptr) {
            // This entry never got into the table, so Clear would miss it; Clear then frees the
            // records added before it.
            base::mem::Delete(pEntry);
            Clear();
            return false;
        }
    }
    m_bLoaded = true;
    return true;
}

// The table keeps ownership; the pointer is good until the next Load or Clear.
CDeviceToc::SEntry* CDeviceToc::Find(uint32_t uKey) const {
    auto* pElement = m_entries.FindByStrId(uKey);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// The elements hold plain pointers, so the entries are deleted before the elements leading to them
// are dropped.
void CDeviceToc::Clear() {
    for (auto* pElement = m_entries.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        base::mem::Delete(pElement->GetValue());
    }
    m_entries.Clear();
    m_bLoaded = false;
}

}  // namespace base::packages
