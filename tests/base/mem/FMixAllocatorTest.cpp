/*
 * Tests the allocator that spreads requests over size-class pools, fixed pools and two heaps.
 * Size, alignment and the tag passed with the call decide where a block comes from, and Free and
 * GetBlockSize find the owner again from the pointer alone. The tests follow blocks through that
 * routing, through the fallbacks when a pool, the page reserve or heap B is full, and through
 * trimming and shutdown. Every test has an arena of its own, so exact addresses and byte counts
 * can be compared. The last test runs several threads on one allocator, with and without thread
 * caches.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "TestArena.h"
#include "base/mem/Memory.h"

using namespace base::mem;

TEST(FMixAllocator, SizeZeroGivesNullForEveryAlignmentAndTag) {
    // The arena reaches the allocator through its arrow operator; unless told otherwise it has
    // already run Init.
    STestArena a;
    for (uint32_t align : {0u, 4u, 8u, 16u, 128u}) {
        for (uint32_t tag : {E_ALLOC_CURRENT, E_ALLOC_APP, E_ALLOC_LUA, E_ALLOC_BLACKBOARD, E_ALLOC_TEXTURE}) {
            EXPECT_EQ(a->Allocate(0, align, tag), nullptr) << align << " " << tag;
        }
    }
}

TEST(FMixAllocator, RoutingAndBlockSizes) {
    STestArena a;
    CFrameAllocator& heapA = a->GetHeapA();
    // Up to 256 bytes the class is the size rounded up to 8, divided by 8, less one: 100 becomes
    // 104 and gives class 12. Sizes 257 to 512 share the 512-byte fixed pool under both tags
    // tried. Larger sizes, and alignments above 8, go to heap A, where such an alignment adds its
    // full value to the block: 64 at 128 takes 192.
    struct {
        size_t size;
        uint32_t alignment;
        uint32_t tag;
        SBlockPool* pool;  // null: heap A
        size_t blockSize;
    } cases[] = {
        {4, 4, E_ALLOC_APP, &a->GetGeneralPool(0), 8},
        {5, 4, E_ALLOC_APP, &a->GetGeneralPool(0), 8},
        {8, 0, E_ALLOC_APP, &a->GetGeneralPool(0), 8},  // alignment 0 is 4
        {9, 4, E_ALLOC_APP, &a->GetGeneralPool(1), 16},
        {9, 8, E_ALLOC_APP, &a->GetGeneralPool(1), 16},  // 8 is the default here
        {100, 4, E_ALLOC_LUA, &a->GetScriptPool(12), 104},
        {100, 4, E_ALLOC_APP, &a->GetGeneralPool(12), 104},
        {256, 4, E_ALLOC_APP, &a->GetGeneralPool(31), 256},
        {257, 4, E_ALLOC_APP, &a->GetFixedPool(2), 512},
        {300, 4, E_ALLOC_APP, &a->GetFixedPool(2), 512},
        {300, 4, E_ALLOC_LUA, &a->GetFixedPool(2), 512},
        {512, 0, E_ALLOC_APP, &a->GetFixedPool(2), 512},
        {513, 4, E_ALLOC_APP, nullptr, 520},
        {12, 16, E_ALLOC_APP, nullptr, 32},  // 28 on the 32-bit original
        {64, 128, E_ALLOC_RES, nullptr, 192},
    };
    for (auto& c : cases) {
        void* p = a->Allocate(c.size, c.alignment, c.tag);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(a->FindPool(p), c.pool) << c.size << "@" << c.alignment << " tag " << c.tag;
        // Heap A's own lookup must agree with the pool lookup: a pool element is not a heap block,
        // even where its page came from the heap.
        EXPECT_EQ(heapA.Owns(p), c.pool == nullptr) << c.size << "@" << c.alignment;
        EXPECT_EQ(a->GetBlockSize(p), c.blockSize) << c.size << "@" << c.alignment;
        EXPECT_TRUE(a->Owns(p));
        uint32_t align = c.alignment > 8 ? c.alignment : 8;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << c.size << "@" << c.alignment;
        std::memset(p, 0xAB, c.size);
    }
    // The general classes of 8 to 32 bytes are fixed pools with an overflow pool behind.
    for (uint32_t k = 0; k < CFMixAllocator::kClassCount; ++k) {
        EXPECT_EQ(a->GetGeneralPool(k).uElementSize, 8u * (k + 1));
        // A general class below 4 stops at one page and passes further requests to its overflow
        // pool; the others grow without a maximum.
        EXPECT_EQ(a->GetGeneralPool(k).iMaxPages, k < 4 ? 1 : -1) << k;
        EXPECT_EQ(a->GetGeneralPool(k).pOverflow, k < 4 ? &a->GetOverflowPool(k) : nullptr) << k;
        EXPECT_EQ(a->GetScriptPool(k).ePageTag, uint32_t(E_ALLOC_BLOCK_LUA));
        // For the four smallest classes the growing pages belong to the overflow pool, so that is
        // the one measured against a reserve slot.
        SBlockPool& paged = k < 4 ? a->GetOverflowPool(k) : a->GetGeneralPool(k);
        EXPECT_LE(paged.uPageLength, CPageReserve::kSlotBytes) << "every 8 KiB page fits a reserve slot";
    }
    EXPECT_EQ(a->SelectSizeClass(257, E_ALLOC_APP), nullptr);
}

TEST(FMixAllocator, TagOnTopOfStackDoesNotSelectScriptPools) {
    STestArena a;
    a->PushTag(E_ALLOC_LUA);
    // The script pools are chosen by the tag passed in the call. E_ALLOC_CURRENT is not resolved
    // through the stack for that choice, so this lands in the general pool.
    void* p = a->Allocate(100, 4, E_ALLOC_CURRENT);
    EXPECT_EQ(a->FindPool(p), &a->GetGeneralPool(12));
    // On heap A the pushed tag names the block.
    void* h = a->Allocate(1000, 4, E_ALLOC_CURRENT);
    EXPECT_EQ(a->GetHeapA().GetBlockTag(h), uint32_t(E_ALLOC_LUA));
    a->PopTag();
    void* u = a->Allocate(1000, 4, E_ALLOC_CURRENT);
    EXPECT_EQ(a->GetHeapA().GetBlockTag(u), uint32_t(E_ALLOC_UNKNOW));
}

TEST(FMixAllocator, EightPushTagsThenPopTag) {
    STestArena a;
    // The bottom of the stack holds the default tag, which leaves seven places for pushes. The
    // eighth push overwrites the seventh, so one pop uncovers the sixth.
    for (uint32_t t = 0; t < 8; ++t) a->PushTag(E_ALLOC_SYS + t);
    EXPECT_EQ(a->GetHeapA().GetTagStackIndex(), 7u);
    EXPECT_EQ(a->GetHeapA().GetTopTag(), E_ALLOC_SYS + 7u);
    a->PopTag();
    EXPECT_EQ(a->GetHeapA().GetTopTag(), E_ALLOC_SYS + 5u) << "the sixth pushed tag";
}

TEST(FMixAllocator, BlackboardUsesHeapBThenHeapA) {
    STestArena a;
    CFrameAllocator& heapB = a->GetHeapB();
    EXPECT_EQ(heapB.GetFreeBytes(), CFMixAllocator::kHeapBBytes);
    EXPECT_EQ(a->GetHeapA().GetRangeEnd(), heapB.GetRangeStart());
    void* p = a->Allocate(64, 16, E_ALLOC_BLACKBOARD);
    EXPECT_TRUE(heapB.Owns(p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "the 16-byte promise holds in heap B";
    void* small = a->Allocate(8, 4, E_ALLOC_BLACKBOARD);
    EXPECT_TRUE(heapB.Owns(small)) << "blackboards never use the pools";
    EXPECT_EQ(a->GetBlockSize(small), 8u);
    // Takes all that is left of heap B as one block. This works because the two earlier blocks
    // leave a single free stretch.
    void* fill = a->Allocate(heapB.GetFreeBytes(), 4, E_ALLOC_BLACKBOARD);
    EXPECT_TRUE(heapB.Owns(fill));
    void* q = a->Allocate(64, 16, E_ALLOC_BLACKBOARD);
    EXPECT_TRUE(a->GetHeapA().Owns(q));
    // In heap A the block is 64 bytes plus 16 for the alignment.
    EXPECT_EQ(a->GetBlockSize(q), 80u);
    EXPECT_EQ(a->GetHeapA().GetBlockTag(q), uint32_t(E_ALLOC_BLACKBOARD));
    // Free works out from the pointer which heap holds the block; p goes back to heap B and q to
    // heap A.
    a->Free(p);
    EXPECT_FALSE(heapB.Owns(p));
    a->Free(q);
    EXPECT_FALSE(a->Owns(q));
}

TEST(FMixAllocator, FullPoolFallsBackToHeapA) {
    STestArena a;
    SBlockPool& fixed512 = a->GetFixedPool(2);
    uint32_t n = fixed512.uElementsPerPage;  // 4,096 elements of 512 bytes
    std::vector<void*> e;
    for (uint32_t i = 0; i < n; ++i) e.push_back(a->Allocate(400, 4, E_ALLOC_APP));
    EXPECT_EQ(fixed512.uElementsInUse, n);
    // The 512-byte pool has its one page full and no overflow, so the request falls through to
    // heap A, where the block has 400 bytes instead of 512.
    void* h = a->Allocate(400, 4, E_ALLOC_APP);
    EXPECT_TRUE(a->GetHeapA().Owns(h));
    EXPECT_EQ(a->GetBlockSize(h), 400u);
    a->Free(e[7]);
    // Slot 7 is the one free slot, and 300 bytes map to the same pool as 400.
    EXPECT_EQ(a->Allocate(300, 4, E_ALLOC_APP), e[7]);
}

TEST(FMixAllocator, ReservePagesThenHeapPages) {
    STestArena a;
    SPoolShared& shared = a->GetPoolShared();
    ASSERT_EQ(shared.reserve.GetFreeBytes(), CPageReserve::kBytes);
    SBlockPool& pool = a->GetGeneralPool(31);  // 256 bytes: 32 per page
    ASSERT_EQ(pool.uElementsPerPage, 32u);
    std::vector<void*> e;
    // Fills each reserve slot with one page of 32 elements, so element n lies in page n / 32.
    for (uint32_t i = 0; i < CPageReserve::kSlots * 32; ++i) {
        void* p = a->Allocate(256, 4, E_ALLOC_APP);
        ASSERT_NE(p, nullptr);
        e.push_back(p);
    }
    EXPECT_EQ(pool.uPageCount, CPageReserve::kSlots);
    EXPECT_EQ(shared.reserve.GetFreeBytes(), 0u);
    EXPECT_TRUE(shared.reserve.Contains(e.back()));
    // Read after the reserve has run out, so that the next page shows up as heap use.
    size_t heapUsed = a->GetHeapA().GetUsedBytes();
    void* extra = a->Allocate(256, 4, E_ALLOC_APP);
    EXPECT_EQ(pool.uPageCount, CPageReserve::kSlots + 1);
    EXPECT_FALSE(shared.reserve.Contains(extra)) << "the 1,301st page comes from heap A";
    // The page takes 8,192 + 4 + 72 = 8,268 bytes, which the heap rounds up to 8,272.
    EXPECT_EQ(a->GetHeapA().GetUsedBytes(), heapUsed + ((pool.uPageLength + 7) & ~size_t(7)));

    // Returning the heap page leaves the reserve flags alone.
    std::vector<uint32_t> flags(shared.reserve.GetFlags(), shared.reserve.GetFlags() + CPageReserve::kSlots);
    a->Free(extra);
    a->TrimPools();
    EXPECT_EQ(pool.uPageCount, CPageReserve::kSlots);
    EXPECT_EQ(a->GetHeapA().GetUsedBytes(), heapUsed);
    EXPECT_EQ(std::memcmp(flags.data(), shared.reserve.GetFlags(), flags.size() * 4), 0);

    // A reserve page goes back to its slot, and the slot is the next one taken.
    a->Free(e[32 * 5]);
    a->TrimPools();
    EXPECT_EQ(pool.uPageCount, CPageReserve::kSlots) << "its page is not empty";
    // Elements 160 to 191 share one page. The first is already free, and the other 31 must follow
    // before trimming can release it.
    for (uint32_t i = 32 * 5 + 1; i < 32 * 6; ++i) a->Free(e[i]);
    a->TrimPools();
    EXPECT_EQ(pool.uPageCount, CPageReserve::kSlots - 1);
    EXPECT_EQ(shared.reserve.GetFreeBytes(), CPageReserve::kSlotBytes);
    // A flag of 1 marks a free slot; the page of elements 160 to 191 sat in slot 5.
    EXPECT_EQ(shared.reserve.GetFlags()[5], 1u);
    void* again = a->Allocate(256, 4, E_ALLOC_APP);
    EXPECT_EQ(again, e[32 * 5]);
    // Elements 161 to 191 were freed above, so this loop frees them a second time and relies on
    // Free ignoring that. Element 160 is in use again through the last allocation.
    for (void* p : e) a->Free(p);
}

TEST(FMixAllocator, TrimPoolsReleasesEmptyPagesOfReleasablePools) {
    STestArena a;
    SBlockPool& general = a->GetGeneralPool(7);  // 64 bytes
    SBlockPool& script = a->GetScriptPool(7);
    SBlockPool& fixed8 = a->GetGeneralPool(0);
    void* g = a->Allocate(64, 4, E_ALLOC_APP);
    void* s = a->Allocate(64, 4, E_ALLOC_LUA);
    void* f = a->Allocate(8, 4, E_ALLOC_APP);
    void* big = a->Allocate(500, 4, E_ALLOC_APP);
    EXPECT_EQ(general.uPageCount, 1u);
    EXPECT_EQ(script.uPageCount, 1u);
    // Read with the general page already taken from the reserve, so returning that page raises the
    // figure by one slot.
    size_t reserveFree = a->GetPoolShared().reserve.GetFreeBytes();

    a->TrimPools();
    EXPECT_EQ(general.uPageCount, 1u) << "pages in use stay";
    a->Free(g);
    a->Free(s);
    a->Free(f);
    a->Free(big);
    // Trimming releases empty pages at once, without the idle time that TickPoolChain waits for.
    a->TrimPools();
    EXPECT_EQ(general.uPageCount, 0u);
    EXPECT_EQ(script.uPageCount, 0u);
    EXPECT_EQ(fixed8.uPageCount, 1u) << "fixed pools keep their page";
    EXPECT_EQ(a->GetFixedPool(2).uPageCount, 1u);
    EXPECT_EQ(a->GetPoolShared().reserve.GetFreeBytes(), reserveFree + CPageReserve::kSlotBytes)
        << "the script page came from heap A, the general one from the reserve";
}

TEST(FMixAllocator, PoolSlackBytes) {
    STestArena a;
    // Asking for this tag's bytes gives the unused pool space rather than the size of tagged
    // blocks.
    size_t slack = a->GetTagBytes(E_ALLOC_BLOCK_FREE);
    EXPECT_EQ(slack, a->GetPoolSlackBytes());
    // Fixed pages (8 to 32 bytes over 256 KiB; 160, 256, 512 over 2 MiB) plus the reserve.
    size_t fixed = 0;
    for (uint32_t k = 0; k < 4; ++k) fixed += a->GetGeneralPool(k).uElementsPerPage * a->GetGeneralPool(k).uElementSize;
    for (uint32_t i = 0; i < 3; ++i) fixed += a->GetFixedPool(i).uElementsPerPage * a->GetFixedPool(i).uElementSize;
    EXPECT_EQ(a->GetFixedPool(0).uElementsPerPage, 13088u) << "13,107 rounded down to a multiple of 32";
    // The 8, 16 and 32-byte pools fill their 262,144 bytes exactly. At 24 bytes 10,922 elements
    // fit, rounded down to 10,912. The 256 and 512-byte pools use their 2 MiB in full.
    EXPECT_EQ(fixed, 262144 * 3 + 10912 * 24 + 13088 * 160 + 2097152 * 2);
    EXPECT_EQ(slack, fixed + CPageReserve::kBytes);
    void* p = a->Allocate(100, 4, E_ALLOC_APP);  // opens a page of 78 elements rounded to 64
    // Opening the page removes one slot from the free reserve and adds its 64 elements, less the
    // one handed out: 63 x 104 bytes.
    EXPECT_EQ(a->GetPoolSlackBytes(), slack - CPageReserve::kSlotBytes + 63 * 104);
    a->Free(p);
}

TEST(FMixAllocator, LuaReallocGrowsInPlaceWithinBlock) {
    STestArena a;
    IAllocator* al = a.pAlloc.get();
    EXPECT_EQ(LuaMemReallocWith(al, nullptr, 0), nullptr);
    void* p = LuaMemReallocWith(al, nullptr, 5);
    EXPECT_EQ(a->FindPool(p), &a->GetScriptPool(0));
    // Five bytes include the terminating zero, which the string comparison after the move depends
    // on.
    std::memcpy(p, "abcd", 5);
    EXPECT_EQ(LuaMemReallocWith(al, p, 8), p) << "its class holds 8";
    EXPECT_EQ(LuaMemReallocWith(al, p, 3), p) << "blocks never shrink";
    // Nine bytes no longer fit the 8-byte block, so the contents move to the next class and the
    // old element is freed.
    void* q = LuaMemReallocWith(al, p, 9);
    EXPECT_NE(q, p);
    EXPECT_EQ(a->FindPool(q), &a->GetScriptPool(1));
    EXPECT_STREQ(static_cast<char*>(q), "abcd");
    EXPECT_EQ(a->GetScriptPool(0).uElementsInUse, 0u);
    // Size zero with a live pointer frees it and returns null.
    EXPECT_EQ(LuaMemReallocWith(al, q, 0), nullptr);
    EXPECT_EQ(a->GetScriptPool(1).uElementsInUse, 0u);
}

TEST(FMixAllocator, FreeIgnoresNullUnknownAndRepeatedPointers) {
    STestArena a;
    void* p = a->Allocate(24, 4, E_ALLOC_APP);
    void* h = a->Allocate(2000, 4, E_ALLOC_APP);
    SBlockPool& pool = a->GetGeneralPool(2);
    size_t heapFree = a->GetFreeBytes();
    a->Free(p);
    a->Free(p);  // a second free into a pool is detected
    EXPECT_EQ(pool.uElementsInUse, 0u);
    a->Free(h);
    a->Free(h);
    // 2,000 is a multiple of 8, so the block gives back exactly that. The freed pool element does
    // not count here, since its page still belongs to the pool.
    EXPECT_EQ(a->GetFreeBytes(), heapFree + 2000);
    int local = 0;
    a->Free(&local);
    a->Free(nullptr);
    // An address 8 bytes inside a live heap block names no block, so that block stays allocated.
    a->Free(static_cast<uint8_t*>(a->Allocate(3000, 4, E_ALLOC_APP)) + 8);
    EXPECT_EQ(a->GetBlockSize(nullptr), 0u);
    EXPECT_EQ(a->GetBlockSize(&local), 0u);
    EXPECT_FALSE(a->Owns(&local));
    // The pool gives the same slot again: nothing was corrupted.
    EXPECT_EQ(a->Allocate(24, 4, E_ALLOC_APP), p);
    EXPECT_EQ(pool.uElementsInUse, 1u);
}

TEST(FMixAllocator, InitTwiceChangesNothingAndPoolsWaitForInit) {
    // Passing false leaves Init to the test.
    STestArena a(false);
    EXPECT_FALSE(a->ArePoolsReady());
    EXPECT_EQ(a->SelectSizeClass(8, E_ALLOC_APP), nullptr);
    void* early = a->Allocate(8, 4, E_ALLOC_APP);
    EXPECT_TRUE(a->GetHeapA().Owns(early)) << "before Init everything comes from heap A";
    EXPECT_EQ(a->GetPoolSlackBytes(), 0u);
    a->Init();
    size_t heapUsed = a->GetHeapA().GetUsedBytes();
    size_t pages = a->GetPoolShared().index.GetCount();
    // A second Init must neither open pages again nor take more heap.
    a->Init();
    EXPECT_EQ(a->GetHeapA().GetUsedBytes(), heapUsed);
    EXPECT_EQ(a->GetPoolShared().index.GetCount(), pages);
    // This block predates the pools, yet Free must still lead it back to heap A.
    a->Free(early);
    EXPECT_FALSE(a->Owns(early));
}

TEST(FMixAllocator, ShutdownReleasesPagesAndLaterCallsAreHarmless) {
    STestArena a;
    void* p = a->Allocate(64, 4, E_ALLOC_APP);
    void* q = a->Allocate(300, 4, E_ALLOC_APP);
    void* h = a->Allocate(5000, 4, E_ALLOC_APP);
    a->Shutdown();
    EXPECT_EQ(a->GetGeneralPool(7).uPageCount, 0u);
    EXPECT_EQ(a->GetGeneralPool(1).uPageCount, 0u) << "the size classes give every page back";
    EXPECT_EQ(a->GetFixedPool(2).uPageCount, 1u) << "the 160/256/512 pools keep theirs";
    EXPECT_EQ(a->GetPoolShared().reserve.GetBase(), nullptr);
    size_t used = a->GetUsedBytes();
    // After Shutdown, Free does nothing, whether the block came from a fixed pool, heap A or a
    // released page. The element q therefore still counts as in use.
    a->Free(q);
    a->Free(h);
    a->Free(p);
    EXPECT_EQ(a->GetUsedBytes(), used);
    EXPECT_EQ(a->GetFixedPool(2).uElementsInUse, 1u);
    EXPECT_EQ(a->Allocate(16, 4, E_ALLOC_APP), nullptr);
    a->Shutdown();
}

// The parameter switches the thread caches on or off.
class FMixAllocatorThreads : public ::testing::TestWithParam<bool> {};

TEST_P(FMixAllocatorThreads, ThreadsHammerOneAllocator) {
    STestArena a;
    a->EnableThreadCache(GetParam());
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    std::atomic<int> bad{0};
    auto work = [&](int id) {
        // Each thread has its own seed, so its sequence of rolls repeats from run to run; the
        // interleaving of the threads does not.
        uint32_t seed = 12345u + uint32_t(id);
        std::vector<std::pair<uint8_t*, size_t>> live;
        for (int r = 0; r < kRounds; ++r) {
            seed = seed * 214013u + 2531011u;
            uint32_t roll = (seed >> 16) & 0x7FFF;
            // While fewer than 64 blocks are live, three rolls in four allocate; the rest free a
            // block if there is one.
            if (live.size() < 64 && (roll & 3) != 0) {
                size_t size = roll % 16 == 0 ? 600 + roll % 3000 : 1 + roll % 512;
                uint32_t tag = roll % 5 == 0 ? E_ALLOC_LUA : roll % 7 == 0 ? E_ALLOC_BLACKBOARD : E_ALLOC_APP;
                auto* p = static_cast<uint8_t*>(a->Allocate(size, roll % 11 == 0 ? 16 : 4, tag));
                if (p == nullptr) {
                    ++bad;
                    continue;
                }
                // Fills the block with a value particular to this thread. Memory handed to two
                // threads at once would show a foreign byte in the check before the free.
                std::memset(p, id + 1, size);
                live.emplace_back(p, size);
            } else if (!live.empty()) {
                size_t i = roll % live.size();
                auto [p, size] = live[i];
                for (size_t b = 0; b < size; ++b) {
                    if (p[b] != id + 1) {
                        ++bad;
                        break;
                    }
                }
                a->Free(p);
                // Moves the last entry into the gap, which is cheap because the order of live
                // blocks does not matter.
                live[i] = live.back();
                live.pop_back();
            }
            // Trims while other threads allocate and free, so page release runs against live
            // traffic.
            if (r % 500 == 0) a->TrimPools();
        }
        for (auto& [p, size] : live) a->Free(p);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    // All threads must end before the counts are read, and before the arena they use goes away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    a->TrimPools();
    for (uint32_t k = 0; k < CFMixAllocator::kClassCount; ++k) {
        EXPECT_EQ(a->GetGeneralPool(k).uElementsInUse, 0u) << k;
        EXPECT_EQ(a->GetScriptPool(k).uElementsInUse, 0u) << k;
        EXPECT_EQ(a->GetScriptPool(k).uPageCount, 0u) << k;
    }
    EXPECT_EQ(a->GetHeapB().GetBlockCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutThreadCaches, FMixAllocatorThreads, ::testing::Bool());
