// Small-object pool: elements of one size served from pages carved from a
// heap, one bit per slot in each page's mask. Pages with free slots sit in a
// list of their own, so allocation never visits a full page; a page index
// shared by all pools of one allocator finds the page of any pointer.
//
// 64-bit: element sizes are rounded up to a multiple of 8, so every element
// is 8-aligned; the page header holds pointers and is 72 bytes (36 before),
// and the page length is page data bytes + mask bytes + 72. A pool of 12-byte
// elements over 8,192-byte pages thus holds 16-byte elements: 512 per page,
// 64 mask bytes, page length 8,328 (672, 84 and 8,312 before). Each page also keeps the index of its
// first mask word that may have a clear bit, so the scan skips full words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/mem/AllocTag.h"
#include "base/mem/IAllocator.h"

namespace base::mem {

struct SBlockPool;
struct SPoolShared;
class CFrameAllocator;

// Header at the front of every page; element data follows, then the mask.
struct SBlockPage {
    SBlockPage* pPrev;  // page list
    SBlockPage* pNext;
    uint8_t* pData;       // first element
    uint32_t uUsed;       // elements in use on this page
    uint32_t uFirstFree;  // no mask word before this one has a clear bit
    SBlockPool* pOwner;
    SBlockPage* pNextFree;  // free-slot list
    SBlockPage* pPrevFree;
    SBlockPage* pPrevEmpty;  // empty-page list
    SBlockPage* pNextEmpty;
};

struct SBlockPool {
    static constexpr size_t kPageHeader = sizeof(SBlockPage);
    static constexpr size_t kElementGranule = 8;
    static constexpr float kIdleSeconds = 5.0f;

    // What a free without the lock reads comes first, on one cache line.
    size_t uElementSize = 0;
    size_t uPageDataBytes = 0;
    uint64_t uSlotReciprocal = 0;  // ceil(2^42 / element size): slot numbers without a division
    uint32_t uElementsPerPage = 0;
    // The thread-cache bin its allocator keeps for it (the allocator's to set); ~0u: none.
    uint32_t uCacheBin = ~0u;
    size_t uElementsInUse = 0;
    uint32_t uPageCount = 0;
    size_t uPageLength = 0;
    uint32_t uMaskBytes = 0;
    uint32_t uMaskWords = 0;
    uint32_t ePageTag = E_ALLOC_BLOCK;
    IAllocator* pAllocator = nullptr;
    SBlockPage* pHead = nullptr;
    SBlockPage* pTail = nullptr;
    SBlockPage* pEmptyHead = nullptr;
    float fIdleTimer = 0.0f;
    bool bRelease = true;
    int32_t iMaxPages = -1;
    SBlockPool* pOverflow = nullptr;
    SBlockPage* pFreeHead = nullptr;
    SPoolShared* pShared = nullptr;
    // The heap behind pAllocator when it can tell zero-filled blocks, so that
    // fresh pages need no clearing; null: every page is cleared.
    CFrameAllocator* pFreshHeap = nullptr;

    // Sets the pool up over pages from the allocator (a null allocator leaves
    // it untouched); an element size of 0 or not below the page data size
    // leaves it unusable.
    void InitPool(SPoolShared* shared, IAllocator* allocator, bool bReleaseEmpty, size_t pageDataBytes,
                  size_t elementSize, uint32_t initialPages, int32_t maxPages, uint32_t pageTag);
    // Makes one page; false at the maximum, over the budget or without memory.
    bool AddPage();
    // One element, from the overflow chain when this pool may not grow; null when exhausted.
    void* PoolAllocate();
    // Frees an element of the page; false when p is outside the page's data.
    // A slot that is already free is left alone (a double free changes nothing).
    bool PoolFree(void* p, SBlockPage* page);
    // Releases every page with no element in use.
    void ReleaseEmptyPages();
    // Releases every page.
    void ReleaseAllPages();
    // Advances the idle timer of this pool and its overflow chain, releasing empty pages when due.
    void TickPoolChain(float seconds);
    // Unused element bytes on the pages of this pool and its overflow chain.
    size_t GetSlackBytes() const;
    // True when p lies in the page's element data.
    bool PageHolds(const SBlockPage* page, const void* p) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return b >= page->pData && b < page->pData + uPageDataBytes;
    }

    // Slot number of a byte offset into the page data.
    size_t SlotOf(size_t offset) const {
        return uSlotReciprocal ? size_t((uint64_t(offset) * uSlotReciprocal) >> kReciprocalShift)
                               : offset / uElementSize;
    }

private:
    static constexpr uint32_t kReciprocalShift = 42;

    uint32_t* Mask(SBlockPage* page) const { return reinterpret_cast<uint32_t*>(page->pData + uPageDataBytes); }
    void LinkFree(SBlockPage* page);
    void UnlinkFree(SBlockPage* page);
    void PushEmpty(SBlockPage* page);
    void UnlinkEmpty(SBlockPage* page);
    void ReleasePage(SBlockPage* page);
};

}  // namespace base::mem
