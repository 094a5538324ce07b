/*
 * Drives the block pool directly, over a small private heap, and checks how it sizes pages, opens
 * and releases them, and chains those with free slots. An element pointer is traced back through
 * the shared page index, which yields the page that PoolFree needs. The heap, the index and the
 * byte budget live together in one fixture, so the tests can compare a pool's own counts with what
 * the heap and the budget have recorded. That fixture is declared before the pools in each test
 * and therefore outlives them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/mem/FrameAllocator.h"
#include "base/mem/SBlockPool.h"
#include "base/mem/SPoolShared.h"

using namespace base::mem;

namespace {

// Pools over a 4 MiB heap of their own, with their own page index.
struct SPools {
    static constexpr size_t kBytes = 4u << 20;
    // Members are initialised in declaration order, so pBuf must stay declared before heap, whose
    // constructor arguments read it.
    SPools()
        : pBuf(static_cast<uint8_t*>(std::aligned_alloc(16, kBytes))),
          heap(std::make_unique<CFrameAllocator>(pBuf, pBuf + kBytes)),
          shared(std::make_unique<SPoolShared>()) {}
    ~SPools() {
        // The heap has to go before its buffer. Left to the member destructors, it would be
        // destroyed after this body had already freed pBuf.
        heap.reset();
        std::free(pBuf);
    }
    uint8_t* pBuf;
    std::unique_ptr<CFrameAllocator> heap;
    std::unique_ptr<SPoolShared> shared;
};

}  // namespace

TEST(BlockPool, PageLayout) {
    SPools s;
    struct {
        size_t elementSize, pageData;
        uint32_t perPage, maskBytes;
        size_t elementAfter, pageLength;
    } cases[] = {
        // 12-byte elements become 16-byte ones: 512 per page (672 before),
        // 64 mask bytes (84), page length 8,192 + 64 + 72 = 8,328 (8,312).
        {12, 8192, 512, 64, 16, 8328},
        // 24-byte elements: 341 rounds down to 320; the page data size stays.
        {24, 8192, 320, 40, 24, 8192 + 40 + 72},
        // Fewer than 32 elements: 32 and the data grows to fit them.
        {1024, 8192, 32, 4, 1024, 32768 + 4 + 72},
        {8, 262144, 32768, 4096, 8, 262144 + 4096 + 72},
    };
    for (auto& c : cases) {
        SBlockPool pool;
        // With zero initial pages no page is opened, so just the derived sizes are under test.
        pool.InitPool(s.shared.get(), s.heap.get(), true, c.pageData, c.elementSize, 0, -1, E_ALLOC_BLOCK);
        EXPECT_EQ(pool.uElementSize, c.elementAfter) << c.elementSize;
        EXPECT_EQ(pool.uElementsPerPage, c.perPage) << c.elementSize;
        EXPECT_EQ(pool.uMaskBytes, c.maskBytes) << c.elementSize;
        // The mask holds one bit per element in 32-bit words: 512 elements take 64 bytes, or 16
        // words. This is why element counts are multiples of 32.
        EXPECT_EQ(pool.uMaskWords, c.perPage / 32) << c.elementSize;
        EXPECT_EQ(pool.uPageLength, c.pageLength) << c.elementSize;
    }
    EXPECT_EQ(SBlockPool::kPageHeader, 72u);
}

TEST(BlockPool, ElementNotBelowPageSizeLeavesPoolUnusable) {
    SPools s;
    // An element equal to the page data size, one above it and one of zero are all refused. One
    // initial page is requested each time, yet none is opened.
    for (size_t element : {size_t(8192), size_t(9000), size_t(0)}) {
        SBlockPool pool;
        pool.InitPool(s.shared.get(), s.heap.get(), true, 8192, element, 1, -1, E_ALLOC_BLOCK);
        EXPECT_EQ(pool.uElementSize, 0u) << element;
        EXPECT_EQ(pool.uPageCount, 0u) << element;
        EXPECT_EQ(pool.PoolAllocate(), nullptr) << element;
    }
    SBlockPool untouched;
    // The call passes false for the release flag, so a flag that still reads true shows that
    // nothing was written.
    untouched.InitPool(s.shared.get(), nullptr, false, 8192, 16, 1, -1, E_ALLOC_BLOCK);
    EXPECT_TRUE(untouched.bRelease) << "a null allocator leaves the pool as it was";
    EXPECT_EQ(untouched.uElementSize, 0u);
}

TEST(BlockPool, ThirtyThirdElementOpensSecondPageThatTrimReleases) {
    SPools s;
    SBlockPool pool;
    // 256-byte elements over 8 KiB: 32 per page.
    pool.InitPool(s.shared.get(), s.heap.get(), true, 8192, 256, 0, -1, E_ALLOC_BLOCK);
    // Taken before the first page exists, as the baseline for the heap checks below.
    size_t heapFree = s.heap->GetFreeBytes();
    std::vector<uint8_t*> e;
    for (int n = 0; n < 33; ++n) e.push_back(static_cast<uint8_t*>(pool.PoolAllocate()));
    EXPECT_EQ(pool.uPageCount, 2u);
    EXPECT_EQ(pool.uElementsInUse, 33u);
    EXPECT_EQ(e[1] - e[0], 256);
    SBlockPage* second = s.shared->index.FindPage(e[32]);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, s.shared->index.FindPage(e[31]));
    EXPECT_EQ(second->pData, e[32]);
    // The budget is charged with the full page length, mask and header included, not just the
    // element data.
    EXPECT_EQ(s.shared->uBudgetBytes, 2 * pool.uPageLength);

    EXPECT_TRUE(pool.PoolFree(e[32], second));
    // Freeing its one element empties the second page, which puts it on the list of empty pages.
    EXPECT_EQ(pool.pEmptyHead, second);
    pool.TickPoolChain(1.0f);
    EXPECT_EQ(pool.uPageCount, 2u) << "not idle long enough";
    // Idle time long enough releases the empty page and sets the timer back to zero; the first
    // page stays because its 32 elements are in use.
    pool.TickPoolChain(10000000.0f);
    EXPECT_EQ(pool.uPageCount, 1u);
    EXPECT_EQ(pool.fIdleTimer, 0.0f);
    EXPECT_EQ(s.shared->index.GetCount(), 1u);
    EXPECT_EQ(s.shared->uBudgetBytes, pool.uPageLength);
    // The heap rounds the page up to 8 bytes: 8,192 + 4 + 72 = 8,268 becomes 8,272.
    EXPECT_EQ(s.heap->GetFreeBytes(), heapFree - ((pool.uPageLength + 7) & ~size_t(7)));

    // A pool without the release flag keeps its empty pages.
    pool.bRelease = false;
    for (int n = 0; n < 32; ++n) pool.PoolFree(e[n], s.shared->index.FindPage(e[n]));
    pool.TickPoolChain(10000000.0f);
    EXPECT_EQ(pool.uPageCount, 1u);
    // Releasing all pages ignores the release flag and brings the heap back to its baseline.
    pool.ReleaseAllPages();
    EXPECT_EQ(pool.uPageCount, 0u);
    EXPECT_EQ(s.heap->GetFreeBytes(), heapFree);
}

TEST(BlockPool, DoubleFreeAndStrayPointersLeaveCountsAlone) {
    SPools s;
    SBlockPool pool;
    pool.InitPool(s.shared.get(), s.heap.get(), true, 8192, 24, 1, -1, E_ALLOC_BLOCK);
    void* a = pool.PoolAllocate();
    void* b = pool.PoolAllocate();
    SBlockPage* page = s.shared->index.FindPage(a);
    EXPECT_TRUE(pool.PoolFree(a, page));
    // The result says whether the address falls in this page's data, not whether anything was
    // freed, so a repeated free still gives true.
    EXPECT_TRUE(pool.PoolFree(a, page));  // detected through the mask bit
    EXPECT_EQ(pool.uElementsInUse, 1u);
    EXPECT_EQ(page->uUsed, 1u);
    // Past the last whole element (320 x 24 = 7,680 of 8,192 bytes): no slot.
    EXPECT_TRUE(pool.PoolFree(page->pData + 8000, page));
    EXPECT_EQ(pool.uElementsInUse, 1u);
    // One byte past the data and one byte before it both belong to another owner, hence false.
    EXPECT_FALSE(pool.PoolFree(page->pData + 8192, page));
    EXPECT_FALSE(pool.PoolFree(page->pData - 1, page));
    EXPECT_EQ(pool.PoolAllocate(), a) << "the lowest clear slot is reused";
    EXPECT_TRUE(pool.PoolFree(b, page));
    EXPECT_TRUE(pool.PoolFree(a, page));
    EXPECT_EQ(pool.uElementsInUse, 0u);
    EXPECT_EQ(pool.pEmptyHead, page);
}

TEST(BlockPool, FreeSlotListFollowsPageOrder) {
    SPools s;
    SBlockPool pool;
    pool.InitPool(s.shared.get(), s.heap.get(), true, 8192, 256, 0, -1, E_ALLOC_BLOCK);
    std::vector<void*> e;
    for (int n = 0; n < 96; ++n) e.push_back(pool.PoolAllocate());  // three full pages
    EXPECT_EQ(pool.pFreeHead, nullptr);
    SBlockPage* p1 = s.shared->index.FindPage(e[0]);
    SBlockPage* p2 = s.shared->index.FindPage(e[32]);
    SBlockPage* p3 = s.shared->index.FindPage(e[64]);
    // Elements 70, 5 and 40 lie in pages three, one and two (70 / 32 = 2). Freeing them out of
    // order shows that the list is sorted by page, not by time of freeing.
    pool.PoolFree(e[70], p3);
    pool.PoolFree(e[5], p1);
    pool.PoolFree(e[40], p2);
    ASSERT_EQ(pool.pFreeHead, p1);
    ASSERT_EQ(p1->pNextFree, p2);
    ASSERT_EQ(p2->pNextFree, p3);
    EXPECT_EQ(p3->pNextFree, nullptr);
    EXPECT_EQ(pool.PoolAllocate(), e[5]);
    // The single free slot of p1 is taken again, so p1 is full and leaves the list.
    EXPECT_EQ(pool.pFreeHead, p2);
    EXPECT_EQ(pool.PoolAllocate(), e[40]);
    EXPECT_EQ(pool.PoolAllocate(), e[70]);
    EXPECT_EQ(pool.pFreeHead, nullptr);
}

TEST(BlockPool, MaximumPassesToOverflowChain) {
    SPools s;
    SBlockPool fixed, overflow;
    // One page of 256 / 8 = 32 elements, and a maximum of one page.
    fixed.InitPool(s.shared.get(), s.heap.get(), false, 256, 8, 1, 1, E_ALLOC_BLOCK);
    overflow.InitPool(s.shared.get(), s.heap.get(), true, 8192, 8, 0, -1, E_ALLOC_BLOCK);
    EXPECT_EQ(fixed.uElementsPerPage, 32u);
    std::vector<void*> e;
    for (int n = 0; n < 32; ++n) e.push_back(fixed.PoolAllocate());
    EXPECT_EQ(fixed.PoolAllocate(), nullptr) << "at its maximum, without overflow";
    fixed.pOverflow = &overflow;
    void* o = fixed.PoolAllocate();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(s.shared->index.FindPage(o)->pOwner, &overflow);
    EXPECT_EQ(fixed.uPageCount, 1u);
    // Slack is summed along the overflow chain: the fixed page is full, and the overflow page has
    // 8,192 / 8 = 1,024 elements with one used, so 1,023 x 8 = 8,184 bytes.
    EXPECT_EQ(fixed.GetSlackBytes(), (overflow.uElementsPerPage - 1) * 8u);
}

TEST(BlockPool, BudgetRefusesPages) {
    SPools s;
    SBlockPool pool;
    pool.InitPool(s.shared.get(), s.heap.get(), true, 8192, 256, 0, -1, E_ALLOC_BLOCK);
    // One more page would now pass the limit by a single byte. Taking that byte off below lets the
    // page land exactly on the limit, which is allowed.
    s.shared->uBudgetBytes = SPoolShared::kBudgetLimit - pool.uPageLength + 1;
    EXPECT_FALSE(pool.AddPage());
    EXPECT_EQ(pool.PoolAllocate(), nullptr);
    s.shared->uBudgetBytes -= 1;
    EXPECT_TRUE(pool.AddPage());
    EXPECT_EQ(s.shared->uBudgetBytes, SPoolShared::kBudgetLimit);
    pool.ReleaseAllPages();
}

TEST(PageIndex, FindsGreatestPageNotAbove) {
    SPools s;
    SBlockPool pool;
    pool.InitPool(s.shared.get(), s.heap.get(), true, 8192, 64, 5, -1, E_ALLOC_BLOCK);
    CPageIndex& index = s.shared->index;
    ASSERT_EQ(index.GetCount(), 5u);
    for (SBlockPage* p = pool.pHead; p != nullptr; p = p->pNext) {
        EXPECT_EQ(index.FindPage(p->pData), p);
        // The last byte of a page's data must still lead to that page.
        EXPECT_EQ(index.FindPage(p->pData + 8191), p);
    }
    EXPECT_EQ(index.FindPage(pool.pHead->pData - 1), nullptr);
    SBlockPage* third = pool.pHead->pNext->pNext;
    index.Remove(third);
    EXPECT_EQ(index.GetCount(), 4u);
    // FindPage does not check where a page ends: this address lies outside the page it returns. A
    // caller has to test the range itself, as PoolFree does with its false result.
    EXPECT_EQ(index.FindPage(third->pData), third->pPrev) << "the page below now answers";
    index.Remove(third);  // not in the table: ignored
    EXPECT_EQ(index.GetCount(), 4u);
    EXPECT_TRUE(index.Insert(third));
    EXPECT_EQ(index.FindPage(third->pData), third);
    pool.ReleaseAllPages();
    EXPECT_EQ(index.GetCount(), 0u);
}

TEST(BlockPool, SlotNumbersMatchDivisionForEveryElement) {
    SPools s;
    struct {
        size_t pageData, elementSize;
    } cases[] = {{8192, 8}, {8192, 104}, {8192, 248}, {262144, 24}, {2097152, 160}, {2097152, 512}, {8192, 12}};
    for (auto& c : cases) {
        SBlockPool pool;
        pool.InitPool(s.shared.get(), s.heap.get(), true, c.pageData, c.elementSize, 0, -1, E_ALLOC_BLOCK);
        ASSERT_NE(pool.uSlotReciprocal, 0u);
        // Read back from the pool, because InitPool may round it: 12 becomes 16.
        size_t e = pool.uElementSize;
        size_t bad = 0;
        for (size_t i = 0; i * e < pool.uPageDataBytes; ++i) {
            // The first and last byte of an element are where a rounded reciprocal would slip into
            // a neighbouring slot. For 104-byte elements, offsets 104 and 207 must both give slot
            // 1. Mismatches are counted, so a fault prints one failure instead of thousands.
            if (pool.SlotOf(i * e) != i || pool.SlotOf(i * e + e - 1) != i) ++bad;
        }
        EXPECT_EQ(bad, 0u) << c.elementSize;
    }
}
