// Memory that was never handed out is known to be zero and is not cleared
// again; memory handed out before is always cleared before a pool reuses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/mem/FMixAllocator.h"
#include "base/mem/FrameAllocator.h"
#include "base/mem/PageReserve.h"

using namespace base::mem;

namespace {

// A buffer filled with one byte value.
struct SBuffer {
    explicit SBuffer(size_t bytes, uint8_t fill) : p(static_cast<uint8_t*>(std::aligned_alloc(64, bytes))), n(bytes) {
        std::memset(p, fill, bytes);
    }
    ~SBuffer() { std::free(p); }
    uint8_t* p;
    size_t n;
};

bool AllZero(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

}  // namespace

TEST(FreshPages, HeapTellsFreshBlocksFromReusedOnes) {
    SBuffer buffer(1 << 16, 0);
    struct {
        bool bDeclared;
        uint32_t tag;
    } cases[] = {{true, E_ALLOC_APP}, {true, E_ALLOC_TEXTURE}, {false, E_ALLOC_APP}, {false, E_ALLOC_PACK}};
    for (auto& c : cases) {
        CFrameAllocator heap(buffer.p, buffer.p + buffer.n);
        if (c.bDeclared) heap.SetRangeZeroed();
        bool bFirst = false, bSecond = false, bReused = true;
        void* a = heap.AllocateFresh(1000, 4, c.tag, bFirst);
        void* b = heap.AllocateFresh(1000, 4, c.tag, bSecond);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bFirst, c.bDeclared) << c.tag;
        EXPECT_EQ(bSecond, c.bDeclared) << c.tag;
        heap.Free(a);
        void* again = heap.AllocateFresh(1000, 4, c.tag, bReused);
        EXPECT_EQ(again, a) << "first fit takes the freed block again";
        EXPECT_FALSE(bReused) << "a block handed out before is never fresh (tag " << c.tag << ")";
        // A block overlapping the used range is not fresh either, even past its end.
        heap.Free(again);
        heap.Free(b);
        bool bWide = true;
        void* wide = heap.AllocateFresh(3000, 4, c.tag, bWide);
        ASSERT_NE(wide, nullptr);
        EXPECT_FALSE(bWide) << c.tag;
    }
}

TEST(FreshPages, ReserveSlotsAreFreshOnlyUntilFirstHandedOut) {
    SBuffer block(CPageReserve::kBytes, 0);
    uint32_t flags[CPageReserve::kSlots];
    for (bool bZeroed : {true, false}) {
        CPageReserve reserve;
        reserve.Attach(block.p, flags, bZeroed);
        bool b0 = false, b1 = false, bAgain = true, b2 = false;
        void* s0 = reserve.Take(b0);
        void* s1 = reserve.Take(b1);
        EXPECT_EQ(b0, bZeroed);
        EXPECT_EQ(b1, bZeroed);
        EXPECT_TRUE(reserve.Return(s0));
        EXPECT_EQ(reserve.Take(bAgain), s0) << "the lowest free slot";
        EXPECT_FALSE(bAgain);
        reserve.Take(b2);
        EXPECT_EQ(b2, bZeroed) << "slot 2 was never handed out";
        EXPECT_EQ(reserve.TakenSlotAt(static_cast<uint8_t*>(s1) + 100), s1);
        reserve.Return(s1);
        EXPECT_EQ(reserve.TakenSlotAt(static_cast<uint8_t*>(s1) + 100), nullptr);
        reserve.Detach();
    }
}

// Pages on a zero-declared arena: a released page that comes back is cleared;
// on an arena of other bytes every new page is cleared.
TEST(FreshPages, PoolPagesStartCleanOnEveryArena) {
    for (uint8_t fill : {uint8_t(0), uint8_t(0xCD)}) {
        SBuffer arena(32u << 20, fill);
        auto alloc = std::make_unique<CFMixAllocator>(arena.p, arena.n, fill == 0);
        alloc->Init();
        SBlockPool& pool = alloc->GetGeneralPool(12);  // 104-byte elements, reserve pages
        void* p[40];
        for (void*& e : p) {
            e = alloc->Allocate(100, 4, E_ALLOC_APP);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(AllZero(e, 100)) << "fill " << int(fill);
            std::memset(e, 0xAB, 100);
        }
        EXPECT_EQ(pool.uElementsInUse, 40u);
        for (void* e : p) alloc->Free(e);
        alloc->TrimPools();
        EXPECT_EQ(pool.uPageCount, 0u);
        // The pages come back from the same reserve slots, cleared.
        for (int i = 0; i < 40; ++i) {
            void* e = alloc->Allocate(100, 4, E_ALLOC_APP);
            ASSERT_EQ(e, p[i]) << "slot order is kept, fill " << int(fill);
            EXPECT_TRUE(AllZero(e, 100)) << "a reused page is cleared, fill " << int(fill);
        }
        EXPECT_EQ(pool.uElementsInUse, 40u);
        EXPECT_EQ(pool.GetSlackBytes(), (size_t(pool.uElementsPerPage) * pool.uPageCount - 40) * pool.uElementSize);
        for (void* e : p) alloc->Free(e);
        alloc->Shutdown();
    }
}

TEST(FreshPages, FreeOfReservePointersOutsideTakenSlotsIsIgnored) {
    SBuffer arena(32u << 20, 0);
    CFMixAllocator alloc(arena.p, arena.n, true);
    alloc.Init();
    void* e = alloc.Allocate(100, 4, E_ALLOC_APP);
    ASSERT_NE(e, nullptr);
    SPoolShared& shared = alloc.GetPoolShared();
    ASSERT_TRUE(shared.reserve.Contains(e));
    size_t freeBytes = alloc.GetHeapA().GetFreeBytes();
    SBlockPool* pool = alloc.FindPool(e);
    ASSERT_NE(pool, nullptr);
    // The page header, an untaken slot and the reserve's first byte (a heap block's start).
    alloc.Free(shared.reserve.TakenSlotAt(e));
    alloc.Free(shared.reserve.GetBase() + 5 * CPageReserve::kSlotBytes + 200);
    alloc.Free(shared.reserve.GetBase());
    EXPECT_EQ(pool->uElementsInUse, 1u);
    EXPECT_EQ(alloc.GetHeapA().GetFreeBytes(), freeBytes);
    alloc.Free(e);
    alloc.Free(e);
    EXPECT_EQ(pool->uElementsInUse, 0u);
    alloc.Shutdown();
}
