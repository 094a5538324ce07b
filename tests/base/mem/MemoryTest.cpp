/*
 * Checks the global allocation helpers and Lua hooks, the installing and shutting down of the
 * allocator behind them, and the malloc-backed and arena allocators on their own. The tests in one
 * process share the global allocator, so they free the blocks they take from it, or a later test
 * would find less room. Shutting it down happens in a death test's child process, which leaves the
 * parent's allocator in place. With PROJECT_SANITIZE further tests check that stale and overlong
 * writes end the process and that reused blocks are writable again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "TestArena.h"
#include "base/mem/FMixAllocator.h"
#include "base/mem/MallocAllocator.h"
#include "base/mem/Memory.h"

using namespace base::mem;

namespace {
struct Counted {
    // Constructed minus destroyed objects. The tests compare it with absolute numbers, so each has
    // to bring it back to 0.
    static int alive;
    int value;
    // NewArray passes no arguments, so its elements get the 7.
    explicit Counted(int v = 7) : value(v) { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

struct alignas(32) Wide {
    float f[8];
};
struct alignas(16) Quad {
    float f[4];
};

// Both bases carry data and a virtual destructor: the second one then lies at an offset inside
// Derived, and deleting through it still reaches the whole object.
struct Base {
    virtual ~Base() = default;
    int a = 1;
};
struct Other {
    virtual ~Other() = default;
    int b = 2;
};
struct Derived : Base, Other {
    char big[1000];
};

// Allocates before main, as static initialisers of other subsystems do.
void* g_pEarly = MemAlloc(40, 4, E_ALLOC_APP);
}  // namespace

TEST(MemoryHelpers, NewDeleteAndArrays) {
    Counted* c = New<Counted>(E_ALLOC_APP, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value, 3);
    EXPECT_EQ(Counted::alive, 1);
    Delete(c);
    EXPECT_EQ(Counted::alive, 0);

    Counted* arr = NewArray<Counted>(5, E_ALLOC_APP);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(Counted::alive, 5);
    EXPECT_EQ(arr[4].value, 7);
    // Takes just the pointer, so the element count must have been kept at allocation for all five
    // destructors to run.
    DeleteArray(arr);
    EXPECT_EQ(Counted::alive, 0);
    // Zero elements give null rather than an empty block, so null does not by itself mean out of
    // memory.
    EXPECT_EQ(NewArray<Counted>(0, E_ALLOC_APP), nullptr);
}

TEST(MemoryHelpers, AlignmentAndDestroyWithoutFree) {
    Wide* w = New<Wide>(E_ALLOC_GRX);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 32, 0u);
    Delete(w);
    Quad* ws = NewArray<Quad>(3, E_ALLOC_GRX);
    // The first element is what must be aligned; anything kept for the count may not push it off
    // the 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ws) % 16, 0u);
    DeleteArray(ws);
    // The explicit 128 overrides the type's own smaller alignment; the 9 goes on to the
    // constructor.
    auto* r = NewAligned<Counted>(128, E_ALLOC_RES, 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % 128, 0u);
    Delete(r);

    // Destroy without free leaves the memory to its owner.
    void* raw = MemAlloc(sizeof(Counted), 4, E_ALLOC_APP);
    Counted* c = ::new (raw) Counted(4);
    Destroy(c, false);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(GetGlobalAllocator()->Owns(raw));
    MemFree(raw);

    // A polymorphic object deleted through its second base frees the whole block.
    // (Large enough for a heap block, whose Owns ends with the free.)
    Derived* d = New<Derived>(E_ALLOC_APP);
    Other* o = d;
    // Were both addresses equal, the delete below would prove nothing about finding the block's
    // start.
    ASSERT_NE(static_cast<void*>(o), static_cast<void*>(d));
    EXPECT_TRUE(GetGlobalAllocator()->Owns(d));
    Delete(o);
    EXPECT_FALSE(GetGlobalAllocator()->Owns(d));
}

TEST(GlobalAllocator, InstalledOnFirstUseBeforeMain) {
    ASSERT_NE(g_pEarly, nullptr);
    IAllocator* a = GetGlobalAllocator();
    EXPECT_EQ(a, g_pGlobalAllocator);
    EXPECT_TRUE(a->Owns(g_pEarly));
    // A second install must keep the present allocator, since g_pEarly already belongs to it.
    InstallGlobalAllocator();
    EXPECT_EQ(GetGlobalAllocator(), a);
    MemFree(g_pEarly);
    MemFreeWith(nullptr, nullptr);
    LuaMemFree(nullptr);
    TrimPools();
    EXPECT_STREQ(GetAllocTagName(E_ALLOC_POOL), "E_ALLOC_POOL");
    EXPECT_STREQ(GetAllocTagName(E_ALLOC_TAG_COUNT), "?");
}

// The global allocator runs out where the arena ends, in both builds: what
// the game does when memory is short is the same under the sanitizers.
TEST(GlobalAllocator, RequestsPastTheArenaFail) {
    constexpr size_t kMiB = 1024 * 1024;
    // One byte more than the whole arena cannot fit even when it is empty.
    EXPECT_EQ(MemAlloc(CFMixAllocator::kArenaBytes + 1, 16, E_ALLOC_APP), nullptr);
    void* pFirst = MemAlloc(80 * kMiB, 16, E_ALLOC_APP);
    ASSERT_NE(pFirst, nullptr);
    // The arena has room for 80 MiB but not for 160, so the second request fails while the first
    // is held and succeeds once it is freed.
    EXPECT_EQ(MemAlloc(80 * kMiB, 16, E_ALLOC_APP), nullptr);
    MemFree(pFirst);
    void* pAgain = MemAlloc(80 * kMiB, 16, E_ALLOC_APP);
    EXPECT_NE(pAgain, nullptr);
    MemFree(pAgain);
}

TEST(MallocAllocator, HoldsLiveBlocksToItsLimit) {
    CMallocAllocator allocator(1000);
    void* a = allocator.Allocate(600, 8, E_ALLOC_APP);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(allocator.GetFreeBytes(), 400u);
    EXPECT_EQ(allocator.Allocate(401, 8, E_ALLOC_APP), nullptr);
    // Exactly the 400 bytes left: the stricter alignment is not charged against the limit.
    void* b = allocator.Allocate(400, 32, E_ALLOC_APP);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(allocator.Allocate(1, 8, E_ALLOC_APP), nullptr);
    allocator.Free(a);
    EXPECT_NE(allocator.Allocate(600, 8, E_ALLOC_APP), nullptr);
    // 1000 bytes are live here; adding the largest size_t would wrap to 999 and seem to fit under
    // the limit.
    EXPECT_EQ(allocator.Allocate(static_cast<size_t>(-1), 8, E_ALLOC_APP), nullptr);  // no wrap-around
    allocator.Shutdown();
}

TEST(GlobalAllocator, LuaHooks) {
    // The hook covers three cases: a null pointer allocates, size 0 frees and returns null, and
    // anything else resizes and keeps the contents.
    char* p = static_cast<char*>(LuaMemRealloc(nullptr, 6));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "hello", 6);
    char* q = static_cast<char*>(LuaMemRealloc(p, 3000));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "hello");
    EXPECT_EQ(LuaMemRealloc(q, 0), nullptr);
    EXPECT_FALSE(GetGlobalAllocator()->Owns(q));
}

// Four threads mark the first byte of their blocks with their own id. Were one block given to two
// threads at once, the owner could find a foreign id before freeing it.
TEST(GlobalAllocator, ThreadsHammer) {
    auto work = [](int id) {
        std::vector<void*> live;
        uint32_t seed = 777u + uint32_t(id);
        for (int r = 0; r < 4000; ++r) {
            // A generator with a fixed seed per thread repeats the same requests on each run,
            // though the threads interleave differently.
            seed = seed * 214013u + 2531011u;
            uint32_t roll = (seed >> 16) & 0x7FFF;
            // An odd roll allocates while fewer than 50 blocks are held; otherwise one is freed,
            // and an even roll with none held does nothing.
            if (live.size() < 50 && (roll & 1)) {
                void* p = MemAlloc(1 + roll % 700, 4, roll % 3 ? E_ALLOC_APP : E_ALLOC_LUA);
                ASSERT_NE(p, nullptr);
                static_cast<uint8_t*>(p)[0] = uint8_t(id);
                live.push_back(p);
            } else if (!live.empty()) {
                size_t i = roll % live.size();
                ASSERT_EQ(static_cast<uint8_t*>(live[i])[0], uint8_t(id));
                MemFree(live[i]);
                // The last entry fills the gap, as the order of the list does not matter.
                live[i] = live.back();
                live.pop_back();
            }
        }
        for (void* p : live) MemFree(p);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, t);
    for (auto& t : threads) t.join();
}

TEST(GlobalAllocatorDeathTest, FreeAfterShutdownDoesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations failing in the child would not reach the parent, so the result travels in the
    // exit code. The frees after the shutdown cover a small and a large block and must return
    // without crashing.
    EXPECT_EXIT(
        {
            void* p = MemAlloc(64, 4, E_ALLOC_APP);
            void* h = MemAlloc(5000, 4, E_ALLOC_APP);
            ShutdownGlobalAllocator();
            bool ok = g_pGlobalAllocator == nullptr && GetGlobalAllocator() == nullptr &&
                      MemAlloc(8, 4, E_ALLOC_APP) == nullptr;
            MemFree(p);
            MemFreeChecked(h);
            LuaMemFree(p);
            TrimPools();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

#ifdef PROJECT_SANITIZE
#include <sanitizer/asan_interface.h>

// The sanitizer build: the global allocator is malloc-backed, the arena
// allocator poisons its free memory.
TEST(SanitizerDeathTest, GlobalUseAfterFreeIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The volatile pointer keeps the compiler from dropping a write whose result nobody reads.
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(MemAlloc(32, 4, E_ALLOC_APP));
            MemFree(const_cast<char*>(p));
            p[3] = 1;
        },
        "use-after-free");
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(MemAlloc(24, 4, E_ALLOC_APP));
            p[24] = 1;
        },
        "heap-buffer-overflow");
}

TEST(SanitizerDeathTest, ArenaFreeMemoryIsPoisoned) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        size_t size;
        uint32_t alignment;
    } cases[] = {{24, 4}, {400, 4}, {3000, 4}, {64, 16}};
    // The arena is built inside the death statement, so each case starts from clean state in its
    // own child.
    for (auto& c : cases) {
        EXPECT_DEATH(
            {
                STestArena a;
                auto* p = static_cast<volatile char*>(a->Allocate(c.size, c.alignment, E_ALLOC_APP));
                a->Free(const_cast<char*>(p));
                p[0] = 1;
            },
            "use-after-poison")
            << c.size;
    }
    // Past the block: into the free rest of its page or heap.
    EXPECT_DEATH(
        {
            STestArena a;
            auto* p = static_cast<volatile char*>(a->Allocate(2000, 4, E_ALLOC_APP));
            p[2000] = 1;
        },
        "use-after-poison");
    // 100 bytes are rounded up to a 104-byte element, so offset 104 is the first one outside it;
    // 100 to 103 still belong to the block.
    EXPECT_DEATH(
        {
            STestArena a;
            auto* p = static_cast<volatile char*>(a->Allocate(100, 4, E_ALLOC_APP));
            p[104] = 1;
        },
        "use-after-poison");
}

TEST(Sanitizer, ArenaBlocksStayUsableAcrossReuse) {
    STestArena a;
    for (int round = 0; round < 3; ++round) {
        std::vector<char*> v;
        for (size_t size : {8, 100, 256, 400, 3000}) {
            char* p = static_cast<char*>(a->Allocate(size, 4, E_ALLOC_APP));
            ASSERT_NE(p, nullptr) << size;
            ASSERT_GE(a->GetBlockSize(p), size);
            // A reused block is unpoisoned over its whole size.
            EXPECT_EQ(__asan_region_is_poisoned(p, a->GetBlockSize(p)), nullptr) << "round " << round << ", " << size;
            std::memset(p, 1, a->GetBlockSize(p));
            v.push_back(p);
        }
        for (char* p : v) a->Free(p);
        // Giving empty pages back between rounds makes the next round reuse released pages as well
        // as freed elements.
        a->TrimPools();
    }
}
#endif
