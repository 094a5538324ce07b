// Sorted table of pool pages.
#include "base/mem/PageIndex.h"

#include <cstring>

#include "base/mem/SBlockPool.h"

namespace base::mem {

// With addresses 100, 200, 300 and a search for 250, the base moves to 200, stays there because
// 300 is greater, and the last comparison adds 1, giving 2. A search for 50 gives 0.
uint32_t CPageIndex::UpperBound(uintptr_t address) const {
    // Branch-free halving: the pointers being freed come in no useful order.
    const uintptr_t* base = m_aAddress;
    uint32_t n = m_uCount;
    // The last step reads *base, which holds no entry in an empty table.
    if (n == 0) return 0;
    while (n > 1) {
        uint32_t half = n / 2;
        base = base[half] <= address ? base + half : base;
        n -= half;
    }
    return uint32_t(base - m_aAddress) + (*base <= address ? 1u : 0u);
}

// The page's pData must be set before this call. Both arrays shift by the same tail, so an address
// and its page keep the same position.
bool CPageIndex::Insert(SBlockPage* page) {
    if (m_uCount >= kMaxPages) return false;
    uintptr_t address = reinterpret_cast<uintptr_t>(page->pData);
    uint32_t pos = UpperBound(address);
    uint32_t tail = m_uCount - pos;
    std::memmove(&m_aAddress[pos + 1], &m_aAddress[pos], tail * sizeof(m_aAddress[0]));
    std::memmove(&m_aPage[pos + 1], &m_aPage[pos], tail * sizeof(m_aPage[0]));
    m_aAddress[pos] = address;
    m_aPage[pos] = page;
    ++m_uCount;
    return true;
}

void CPageIndex::Remove(SBlockPage* page) {
    uint32_t pos = UpperBound(reinterpret_cast<uintptr_t>(page->pData));
    // UpperBound counts the page's own entry, so the page sits one position below the result.
    if (pos == 0 || m_aPage[pos - 1] != page) return;
    --pos;
    uint32_t tail = m_uCount - pos - 1;
    std::memmove(&m_aAddress[pos], &m_aAddress[pos + 1], tail * sizeof(m_aAddress[0]));
    std::memmove(&m_aPage[pos], &m_aPage[pos + 1], tail * sizeof(m_aPage[0]));
    --m_uCount;
}

SBlockPage* CPageIndex::FindPage(const void* p) const {
    uint32_t pos = UpperBound(reinterpret_cast<uintptr_t>(p));
    return pos == 0 ? nullptr : m_aPage[pos - 1];
}

}  // namespace base::mem
