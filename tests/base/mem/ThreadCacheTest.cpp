// The allocator's per-thread caches: elements come and go without the pools
// seeing them, the figures stay exact, second frees are ignored, and a
// cache goes back to the pools when it is drained, trimmed or its thread ends.
// Each case runs on a thread of its own, so its cache starts empty.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "TestArena.h"

#ifdef PROJECT_SANITIZE
#include <sanitizer/asan_interface.h>
#endif

using namespace base::mem;

namespace {

void OnOwnThread(const std::function<void()>& body) {
    std::thread thread(body);
    thread.join();
}

struct SCachedArena : STestArena {
    SCachedArena() { pAlloc->EnableThreadCache(true); }
};

}  // namespace

TEST(ThreadCache, ElementsCycleThroughTheCacheAndTheFiguresStayExact) {
    OnOwnThread([] {
        SCachedArena a;
        SBlockPool& pool = a->GetGeneralPool(7);  // 64 bytes
        const size_t slack = a->GetPoolSlackBytes();
        std::vector<void*> e;
        for (int i = 0; i < 10; ++i) e.push_back(a->Allocate(60, 4, E_ALLOC_APP));
        EXPECT_EQ(a->FindPool(e[0]), &pool);
        // A batch was taken for the cache: the pool counts it, the figures do not.
        EXPECT_GT(pool.uElementsInUse, 10u);
        EXPECT_EQ(pool.uElementsInUse - a->GetCachedElements(pool), 10u);
        EXPECT_EQ(a->GetPoolSlackBytes(), slack - CPageReserve::kSlotBytes + (pool.uElementsPerPage - 10) * 64);
        EXPECT_EQ(a->GetTagBytes(E_ALLOC_BLOCK_FREE), a->GetPoolSlackBytes());

        for (void* p : e) a->Free(p);
        EXPECT_EQ(pool.uElementsInUse - a->GetCachedElements(pool), 0u);
        EXPECT_EQ(a->GetPoolSlackBytes(), slack - CPageReserve::kSlotBytes + pool.uElementsPerPage * 64);
        // The last one freed is the first one given again.
        EXPECT_EQ(a->Allocate(64, 4, E_ALLOC_APP), e.back());
        a->Free(e.back());

        a->DrainThreadCache();
        EXPECT_EQ(a->GetCachedElements(pool), 0u);
        EXPECT_EQ(pool.uElementsInUse, 0u);
    });
}

TEST(ThreadCache, SecondFreesAreIgnoredInTheCacheAndBackInThePool) {
    OnOwnThread([] {
        SCachedArena a;
        SBlockPool& pool = a->GetGeneralPool(2);  // 24 bytes, the fixed class page
        void* p = a->Allocate(24, 4, E_ALLOC_APP);
        void* q = a->Allocate(24, 4, E_ALLOC_APP);
        a->Free(p);
        a->Free(p);  // still in this thread's cache
        void* r = a->Allocate(24, 4, E_ALLOC_APP);
        void* s = a->Allocate(24, 4, E_ALLOC_APP);
        EXPECT_EQ(r, p);
        EXPECT_NE(s, p) << "one free gives the element once";
        a->Free(r);
        a->Free(s);
        a->Free(q);
        a->DrainThreadCache();
        EXPECT_EQ(pool.uElementsInUse, 0u);
        a->Free(q);  // back in its pool: its mask bit is clear
        EXPECT_EQ(pool.uElementsInUse, 0u);
        EXPECT_EQ(a->GetCachedElements(pool), 0u);
        std::set<void*> given;
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(given.insert(a->Allocate(24, 4, E_ALLOC_APP)).second) << i;
    });
}

TEST(ThreadCache, AnElementFreedUntouchedGoesBackOnce) {
    OnOwnThread([] {
        SCachedArena a;
        SBlockPool& pool = a->GetGeneralPool(4);  // 40 bytes, a reserve page
        void* p = a->Allocate(40, 4, E_ALLOC_APP);
        void* q = a->Allocate(40, 4, E_ALLOC_APP);
        a->Free(p);
        // Handed out again and freed without a write: whatever its first word holds
        // (in the normal build the cache's own mark), it goes back once.
        ASSERT_EQ(a->Allocate(40, 4, E_ALLOC_APP), p);
        a->Free(p);
        a->Free(p);
        ASSERT_EQ(a->Allocate(40, 4, E_ALLOC_APP), p);
        void* r = a->Allocate(40, 4, E_ALLOC_APP);
        EXPECT_NE(r, p) << "one free gives the element once";
        a->Free(r);
        a->Free(q);
        a->Free(p);
        a->DrainThreadCache();
        EXPECT_EQ(a->GetCachedElements(pool), 0u);
        EXPECT_EQ(pool.uElementsInUse, 0u);
    });
}

TEST(ThreadCache, TrimAndShutdownReturnTheCallersCache) {
    OnOwnThread([] {
        SCachedArena a;
        SBlockPool& general = a->GetGeneralPool(7);
        SBlockPool& script = a->GetScriptPool(7);
        void* g = a->Allocate(64, 4, E_ALLOC_APP);
        void* s = a->Allocate(64, 4, E_ALLOC_LUA);
        EXPECT_EQ(a->FindPool(s), &script);
        a->Free(g);
        a->Free(s);
        EXPECT_EQ(general.uPageCount, 1u) << "its elements sit in the cache";
        a->TrimPools();
        EXPECT_EQ(general.uPageCount, 0u);
        EXPECT_EQ(script.uPageCount, 0u);

        void* h = a->Allocate(100, 4, E_ALLOC_APP);
        a->Free(h);
        a->Shutdown();
        EXPECT_EQ(a->GetGeneralPool(12).uPageCount, 0u);
        EXPECT_EQ(a->Allocate(100, 4, E_ALLOC_APP), nullptr) << "nothing from the cache after shut-down";
    });
}

TEST(ThreadCache, BinsAreBoundedAndEndedThreadsGiveTheirsBack) {
    SCachedArena a;
    SBlockPool& pool = a->GetGeneralPool(0);
    SBlockPool& big = a->GetGeneralPool(31);
    OnOwnThread([&] {
        std::vector<void*> e;
        for (int i = 0; i < 1000; ++i) e.push_back(a->Allocate(8, 4, E_ALLOC_APP));
        for (int i = 0; i < 200; ++i) e.push_back(a->Allocate(256, 4, E_ALLOC_APP));
        for (void* p : e) a->Free(p);
        EXPECT_LE(a->GetCachedElements(pool), CFMixAllocator::kCacheBinSlots);
        EXPECT_LE(a->GetCachedElements(big) * 256, CFMixAllocator::kCacheBinBytes);
        EXPECT_GT(a->GetCachedElements(pool), 0u);
    });
    EXPECT_EQ(a->GetCachedElements(pool), 0u);
    EXPECT_EQ(pool.uElementsInUse, 0u);
    EXPECT_EQ(big.uElementsInUse, 0u);
}

TEST(ThreadCache, ThreadsShareElementsAcrossTheirCaches) {
    SCachedArena a;
    // One thread allocates, another frees: the elements end up in the
    // freeing thread's cache and go back to the pools when it ends.
    std::vector<void*> e;
    OnOwnThread([&] {
        for (int i = 0; i < 500; ++i) {
            auto* p = static_cast<uint8_t*>(a->Allocate(8 + (i % 32) * 8, 4, E_ALLOC_APP));
            ASSERT_NE(p, nullptr);
            std::memset(p, 7, 8);
            e.push_back(p);
        }
    });
    OnOwnThread([&] {
        for (void* p : e) a->Free(p);
    });
    for (uint32_t k = 0; k < CFMixAllocator::kClassCount; ++k) {
        EXPECT_EQ(a->GetGeneralPool(k).uElementsInUse, 0u) << k;
        EXPECT_EQ(a->GetCachedElements(a->GetGeneralPool(k)), 0u) << k;
    }
}

#ifdef PROJECT_SANITIZE
TEST(ThreadCache, CachedElementsArePoisonedAndGivenBackWhole) {
    OnOwnThread([] {
        SCachedArena a;
        auto* p = static_cast<char*>(a->Allocate(100, 4, E_ALLOC_APP));
        auto* q = static_cast<char*>(a->Allocate(100, 4, E_ALLOC_APP));
        EXPECT_NE(__asan_address_is_poisoned(q + 104), 0) << "the next element waits in the cache, poisoned";
        a->Free(p);
        EXPECT_NE(__asan_address_is_poisoned(p), 0);
        auto* r = static_cast<char*>(a->Allocate(100, 4, E_ALLOC_APP));
        ASSERT_EQ(r, p);
        EXPECT_EQ(__asan_region_is_poisoned(r, a->GetBlockSize(r)), nullptr);
        a->Free(r);
        a->Free(q);
    });
}
#endif
