// Small-object pools.
#include "base/mem/SBlockPool.h"

#include <cstring>

#include "base/mem/FrameAllocator.h"
#include "base/mem/Poison.h"
#include "base/mem/SPoolShared.h"

namespace base::mem {

// Sets the page layout and adds the first pages. Calling it again drops the pages the pool already
// has, along with any elements still in use.
void SBlockPool::InitPool(SPoolShared* shared, IAllocator* allocator, bool bReleaseEmpty, size_t pageDataBytes,
                          size_t elementSize, uint32_t initialPages, int32_t maxPages, uint32_t pageTag) {
    if (allocator == nullptr || shared == nullptr) return;
    bRelease = bReleaseEmpty;
    pAllocator = allocator;
    pShared = shared;
    ePageTag = pageTag;
    pOverflow = nullptr;
    // This must run before the sizes below change, because ReleasePage uses uElementsPerPage and
    // uPageLength of the old pages.
    ReleaseAllPages();

    elementSize = (elementSize + kElementGranule - 1) & ~(kElementGranule - 1);
    if (pageDataBytes == 0 || elementSize == 0 || elementSize >= pageDataBytes) return;

    uElementSize = elementSize;
    uElementsInUse = 0;
    uPageCount = 0;
    size_t perPage = pageDataBytes / elementSize;
    // Small pages grow to hold one full mask word: 1,024-byte elements in 8,192 bytes would give
    // 8, so the page becomes 32,768 bytes with 32 elements.
    if (perPage < 32) {
        perPage = 32;
        pageDataBytes = 32 * elementSize;
    }
    // The count is cut to whole 32-bit mask words. With 48-byte elements in 8,192 bytes, 170
    // becomes 160, so the mask takes 5 words and the last 512 data bytes hold no element.
    perPage &= ~size_t(31);
    uElementsPerPage = static_cast<uint32_t>(perPage);
    uPageDataBytes = pageDataBytes;
    uMaskBytes = uElementsPerPage / 8;
    uMaskWords = uElementsPerPage / 32;
    uPageLength = uPageDataBytes + uMaskBytes + kPageHeader;
    // Exact for offsets below 2^22 and element sizes below 2^20.
    uSlotReciprocal = uPageDataBytes < (size_t(1) << 22) && uElementSize < (size_t(1) << 20)
                          ? ((uint64_t(1) << kReciprocalShift) + uElementSize - 1) / uElementSize
                          : 0;
    // A negative limit means no cap on the page count.
    iMaxPages = maxPages;

    for (uint32_t i = 0; i < initialPages; ++i) {
        if (maxPages >= 0 && i >= static_cast<uint32_t>(maxPages)) break;
        // A failed page ends the loop without an error; PoolAllocate tries to add pages later when
        // it needs them.
        if (!AddPage()) break;
    }
}

bool SBlockPool::AddPage() {
    if (uElementSize == 0 || pShared == nullptr) return false;
    if (iMaxPages >= 0 && uPageCount >= static_cast<uint32_t>(iMaxPages)) return false;
    if (pShared->uBudgetBytes + uPageLength > SPoolShared::kBudgetLimit) return false;
    // Checked before any memory is taken, so that the Insert below, whose result is not tested,
    // has room.
    if (pShared->index.GetCount() >= CPageIndex::kMaxPages) return false;

    void* mem = nullptr;
    bool bZeroed = false;
    // Only pages tagged E_ALLOC_BLOCK that fit a slot use the reserve. When it has no free slot,
    // the heap serves the page instead.
    if (ePageTag == E_ALLOC_BLOCK && uPageLength <= CPageReserve::kSlotBytes) {
        mem = pShared->reserve.Take(bZeroed);
        if (mem != nullptr) pShared->reserve.SetOwner(mem, this);
    }
    if (mem == nullptr) {
        mem = pFreshHeap != nullptr ? pFreshHeap->AllocateFresh(uPageLength, 4, ePageTag, bZeroed)
                                    : pAllocator->Allocate(uPageLength, 4, ePageTag);
    }
    if (mem == nullptr) return false;

    // Reserve pages count against the budget too, by page length and not slot size; ReleasePage
    // subtracts the same amount.
    pShared->uBudgetBytes += uPageLength;
    MEM_UNPOISON(mem, uPageLength);
    // Memory never handed out before is still zero: clearing it would only touch every page of it.
    if (!bZeroed) std::memset(mem, 0, uPageLength);
    SBlockPage* page = static_cast<SBlockPage*>(mem);
    page->pOwner = this;
    page->pData = static_cast<uint8_t*>(mem) + kPageHeader;
    // Only the element data is closed off, since the pool itself keeps reading the header and the
    // mask. PoolAllocate opens one element at a time.
    MEM_POISON(page->pData, uPageDataBytes);

    page->pPrev = pTail;
    if (pTail) pTail->pNext = page;
    else pHead = page;
    pTail = page;
    pShared->index.Insert(page);
    ++uPageCount;
    // LinkFree finds its place through pPrev and pNext, so the page must already be in the page
    // list.
    LinkFree(page);
    PushEmpty(page);
    return true;
}

void* SBlockPool::PoolAllocate() {
    SBlockPage* page = pFreeHead;
    if (page == nullptr) {
        // The overflow pool is asked only when this pool has reached its page limit. If AddPage
        // fails for another reason, such as the budget, the result is null.
        if (iMaxPages >= 0 && uPageCount >= static_cast<uint32_t>(iMaxPages)) {
            return pOverflow ? pOverflow->PoolAllocate() : nullptr;
        }
        if (!AddPage()) return nullptr;
        // AddPage appends, so the new page is the tail.
        page = pTail;
    }

    uint32_t* mask = Mask(page);
    // Words below uFirstFree are known to be full, so the search can start there.
    uint32_t w = page->uFirstFree;
    while (w < uMaskWords && mask[w] == 0xFFFFFFFFu) ++w;
    if (w >= uMaskWords) return nullptr;  // a page in the free list always has a clear bit
    page->uFirstFree = w;
    // Inverting the word turns the lowest free slot into the lowest set bit. For a mask ending in
    // 1011 in word 1, the bit is 2 and the slot 34. The scan above has ruled out a full word, for
    // which __builtin_ctz would be undefined.
    uint32_t bit = static_cast<uint32_t>(__builtin_ctz(~mask[w]));
    mask[w] |= 1u << bit;
    uint32_t slot = w * 32 + bit;

    // The empty list holds pages with no used element and the free list those with at least one
    // clear bit, so a page leaves the first on its first element and the second on its last.
    if (page->uUsed == 0) UnlinkEmpty(page);
    ++page->uUsed;
    ++uElementsInUse;
    if (page->uUsed == uElementsPerPage) UnlinkFree(page);

    uint8_t* element = page->pData + size_t(slot) * uElementSize;
    MEM_UNPOISON(element, uElementSize);
    return element;
}

// True means that the address belongs to this page, even when nothing was freed; false means that
// the page is null or does not hold it.
bool SBlockPool::PoolFree(void* p, SBlockPage* page) {
    if (page == nullptr || !PageHolds(page, p)) return false;
    size_t slot = SlotOf(size_t(static_cast<uint8_t*>(p) - page->pData));
    // The tail of the data past the last whole element holds no slot.
    if (slot >= uElementsPerPage) return true;
    uint32_t* mask = Mask(page);
    uint32_t w = static_cast<uint32_t>(slot / 32);
    uint32_t bit = 1u << (slot % 32);
    // A clear bit means the element is already free, so a second free leaves the counters alone.
    if (!(mask[w] & bit)) return true;

    --uElementsInUse;
    --page->uUsed;
    if (page->uUsed == 0) PushEmpty(page);
    mask[w] &= ~bit;
    // The hint moves down to the freed word; otherwise PoolAllocate would skip the slot.
    if (w < page->uFirstFree) page->uFirstFree = w;
    MEM_POISON(page->pData + slot * uElementSize, uElementSize);
    // The page was full until this call and so was not in the free list.
    if (page->uUsed == uElementsPerPage - 1) LinkFree(page);
    return true;
}

// Looks for the nearest page with room, first after this one, then before it. With pages A, B, C,
// D where B and C were full, freeing in B skips C and links B ahead of D, giving A, B, D.
// Allocation takes the list head, so earlier pages fill first.
void SBlockPool::LinkFree(SBlockPage* page) {
    // Keep the free-slot list in page-list order.
    SBlockPage* after = page->pNext;
    while (after != nullptr && after->uUsed == uElementsPerPage) after = after->pNext;
    if (after != nullptr) {
        page->pNextFree = after;
        page->pPrevFree = after->pPrevFree;
        if (after->pPrevFree) after->pPrevFree->pNextFree = page;
        else pFreeHead = page;
        after->pPrevFree = page;
        return;
    }
    SBlockPage* before = page->pPrev;
    while (before != nullptr && before->uUsed == uElementsPerPage) before = before->pPrev;
    if (before != nullptr) {
        page->pPrevFree = before;
        page->pNextFree = before->pNextFree;
        if (before->pNextFree) before->pNextFree->pPrevFree = page;
        before->pNextFree = page;
        return;
    }
    page->pPrevFree = page->pNextFree = nullptr;
    pFreeHead = page;
}

void SBlockPool::UnlinkFree(SBlockPage* page) {
    if (page->pPrevFree) page->pPrevFree->pNextFree = page->pNextFree;
    else if (pFreeHead == page) pFreeHead = page->pNextFree;
    if (page->pNextFree) page->pNextFree->pPrevFree = page->pPrevFree;
    page->pPrevFree = page->pNextFree = nullptr;
}

void SBlockPool::PushEmpty(SBlockPage* page) {
    page->pPrevEmpty = nullptr;
    page->pNextEmpty = pEmptyHead;
    if (pEmptyHead) pEmptyHead->pPrevEmpty = page;
    pEmptyHead = page;
}

void SBlockPool::UnlinkEmpty(SBlockPage* page) {
    if (page->pPrevEmpty) page->pPrevEmpty->pNextEmpty = page->pNextEmpty;
    else if (pEmptyHead == page) pEmptyHead = page->pNextEmpty;
    if (page->pNextEmpty) page->pNextEmpty->pPrevEmpty = page->pPrevEmpty;
    page->pPrevEmpty = page->pNextEmpty = nullptr;
}

// Leaves the empty list alone: callers must take the page off it or reset the list themselves.
void SBlockPool::ReleasePage(SBlockPage* page) {
    if (page->uUsed < uElementsPerPage) UnlinkFree(page);
    // Remove reads the page's pData, so it has to run before the memory is given back.
    pShared->index.Remove(page);
    if (page->pPrev) page->pPrev->pNext = page->pNext;
    else pHead = page->pNext;
    if (page->pNext) page->pNext->pPrev = page->pPrev;
    else pTail = page->pPrev;
    --uPageCount;
    uElementsInUse -= page->uUsed;
    // The reserve refuses a page outside its block, which then goes back to the heap.
    if (!pShared->reserve.Return(page)) pAllocator->Free(page);
    pShared->uBudgetBytes -= uPageLength;
}

void SBlockPool::ReleaseEmptyPages() {
    while (pEmptyHead != nullptr) {
        SBlockPage* page = pEmptyHead;
        // The next link is stored in the page itself and must be read before the release. The new
        // head keeps a stale pPrevEmpty, so the loop has to run until the list is empty.
        pEmptyHead = page->pNextEmpty;
        ReleasePage(page);
    }
}

void SBlockPool::ReleaseAllPages() {
    while (pHead != nullptr) ReleasePage(pHead);
    // ReleasePage does not unlink empty pages, so the head would still point at released memory.
    pEmptyHead = nullptr;
    pFreeHead = nullptr;
}

void SBlockPool::TickPoolChain(float seconds) {
    for (SBlockPool* pool = this; pool != nullptr; pool = pool->pOverflow) {
        pool->fIdleTimer += seconds;
        if (pool->fIdleTimer > kIdleSeconds) {
            // Each pool in the chain has its own timer, which restarts even when the pool keeps
            // its empty pages.
            pool->fIdleTimer = 0.0f;
            if (pool->bRelease) pool->ReleaseEmptyPages();
        }
    }
}

size_t SBlockPool::GetSlackBytes() const {
    size_t bytes = 0;
    for (const SBlockPool* pool = this; pool != nullptr; pool = pool->pOverflow) {
        // Two pages of 160 elements with 70 in use at 48 bytes give (320 - 70) * 48 = 12,000
        // bytes. Page headers, masks and unused data tails are not counted.
        bytes += (size_t(pool->uElementsPerPage) * pool->uPageCount - pool->uElementsInUse) * pool->uElementSize;
    }
    return bytes;
}

}  // namespace base::mem
