// The pack table: as a whole package (entries inside the buffer) and as the
// table read at the front of a pack file of a given size.
#include <cstdint>

#include "base/file/PackToc.h"
#include "fuzz/FuzzSupport.h"

using base::file::CPackToc;

namespace {

// Every entry of a loaded table lies inside the file.
void CheckEntries(const CPackToc& toc, uint64_t fileSize) {
    for (auto* pElement = toc.m_entries.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CPackToc::SEntry* pEntry = pElement->GetValue();
        FUZZ_CHECK(uint64_t(pEntry->m_uOffset) + pEntry->m_uSize <= fileSize);
        FUZZ_CHECK(toc.Find(pElement->GetKey()) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    fuzz::CInputBuffer buffer(pData, size);
    CPackToc toc;
    if (toc.Load(buffer)) {
        FUZZ_CHECK(toc.m_bLoaded);
        CheckEntries(toc, size);
    } else {
        FUZZ_CHECK(!toc.m_bLoaded && toc.m_entries.GetCount() == 0);
    }
    // A pack file: the table is its front part and the file goes on past it,
    // by as many bytes as the last input byte says (times 4 KiB).
    uint32_t uFileSize = static_cast<uint32_t>(size) + (size != 0 ? pData[size - 1] * 4096u : 0);
    if (toc.Load(buffer, uFileSize)) CheckEntries(toc, uFileSize);
    // Loading again over a loaded table replaces it.
    if (toc.Load(buffer)) CheckEntries(toc, size);
    return 0;
}
