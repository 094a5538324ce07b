// Table of every live pool page sorted by data address, shared by all pools
// of one allocator: finds the page of any pool pointer by binary search
// without touching the pages. Holds at most 8,192 pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base::mem {

struct SBlockPage;

class CPageIndex {
public:
    static constexpr uint32_t kMaxPages = 8192;

    // Enters a page after the entry with the greatest data address not above its own; false when full.
    bool Insert(SBlockPage* page);
    // Removes a page; pages not in the table are ignored.
    void Remove(SBlockPage* page);
    // The page whose data address is the greatest one not above p (callers check the range).
    SBlockPage* FindPage(const void* p) const;
    // Number of pages entered.
    uint32_t GetCount() const { return m_uCount; }

private:
    // Number of entries whose data address is not above the address.
    uint32_t UpperBound(uintptr_t address) const;

    uintptr_t m_aAddress[kMaxPages];
    SBlockPage* m_aPage[kMaxPages];
    uint32_t m_uCount = 0;
};

}  // namespace base::mem
