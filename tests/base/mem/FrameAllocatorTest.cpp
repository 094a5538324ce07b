/*
 * Tests the heap allocator that carves blocks out of one fixed range. Blocks are described by
 * records from a limited supply: a split takes one, and a merge of free neighbours gives one back,
 * so the free-record count shows how the range is divided. The tag decides from which end a block
 * is cut, and a small tag stack supplies it when the caller passes none. Small cases with exact
 * addresses come first, followed by pseudo-random runs that compare the heap with a simple model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "base/mem/FrameAllocator.h"

using namespace base::mem;

namespace {

// A heap over a buffer of its own (16-aligned, so the range is exact).
struct SHeap {
    // aligned_alloc needs a size that is a multiple of the alignment, so the buffer is rounded up
    // while the heap gets the exact size: for 104 bytes the buffer has 112.
    explicit SHeap(size_t bytes)
        : pBuf(static_cast<uint8_t*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15)))),
          heap(std::make_unique<CFrameAllocator>(pBuf, pBuf + bytes)) {}
    ~SHeap() {
        // The heap is destroyed first, while its buffer still exists.
        heap.reset();
        std::free(pBuf);
    }
    CFrameAllocator* operator->() { return heap.get(); }
    uint8_t* pBuf;
    std::unique_ptr<CFrameAllocator> heap;
};

}  // namespace

TEST(FrameAllocator, ExactFitTakesNoRecordAndOneByteMoreFails) {
    // 104 is the 64-bit form of the 100-byte case: sizes round up to 8.
    SHeap h(104);
    uint32_t records = h->GetFreeRecordCount();
    // 105 rounds up to 112, more than the range holds.
    EXPECT_EQ(h->Allocate(105, 4, E_ALLOC_APP), nullptr);
    void* p = h->Allocate(104, 4, E_ALLOC_APP);
    EXPECT_EQ(p, h.pBuf);
    // The free block turns into the used one and keeps its record; nothing is split off.
    EXPECT_EQ(h->GetFreeRecordCount(), records);
    EXPECT_EQ(h->GetFreeBytes(), 0u);
    EXPECT_EQ(h->Allocate(1, 4, E_ALLOC_APP), nullptr);
}

TEST(FrameAllocator, BlockSizesAndAlignment) {
    SHeap h(4096);
    // The size is rounded up to 8, and an alignment above 8 adds its full value: 100 at 128 takes
    // 104 + 128 = 232.
    struct {
        size_t size;
        uint32_t alignment;
        size_t blockSize;
    } cases[] = {
        {12, 16, 32},             // 12 -> 16, plus 16 (28 on the 32-bit original)
        {5, 4, 8},    {5, 8, 8},  // 8 is the default alignment here
        {8, 0, 8},    {100, 128, 232}, {1, 2, 8},
    };
    for (auto& c : cases) {
        void* p = h->Allocate(c.size, c.alignment, E_ALLOC_APP);
        ASSERT_NE(p, nullptr) << c.size << "@" << c.alignment;
        uint32_t a = c.alignment < 8 ? 8 : c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % a, 0u) << c.size << "@" << c.alignment;
        EXPECT_EQ(h->GetBlockSize(p), c.blockSize) << c.size << "@" << c.alignment;
    }
    EXPECT_EQ(h->Allocate(8, 12, E_ALLOC_APP), nullptr) << "alignment must be a power of two";
    EXPECT_EQ(h->Allocate(0, 4, E_ALLOC_APP), nullptr);
}

TEST(FrameAllocator, TopTagsComeFromTheEndBottomFromTheStart) {
    SHeap h(1024);
    // Texture and pack blocks are cut from the top downwards: the first starts at 1,024 - 64, the
    // second 64 bytes lower.
    void* t1 = h->Allocate(64, 4, E_ALLOC_TEXTURE);
    void* t2 = h->Allocate(64, 4, E_ALLOC_PACK);
    void* b = h->Allocate(64, 4, E_ALLOC_APP);
    EXPECT_EQ(t1, h.pBuf + 1024 - 64);
    EXPECT_EQ(t2, h.pBuf + 1024 - 128);
    EXPECT_EQ(b, h.pBuf);
    EXPECT_EQ(h->GetBlockTag(t1), uint32_t(E_ALLOC_TEXTURE));
    EXPECT_EQ(h->GetBlockCount(), 3u);
    EXPECT_EQ(h->GetUsedBytes(), 192u);
}

TEST(FrameAllocator, FreeMergesNeighboursAndReturnsRecords) {
    SHeap h(1024);
    uint32_t records = h->GetFreeRecordCount();
    void* a = h->Allocate(64, 4, E_ALLOC_APP);
    void* b = h->Allocate(64, 4, E_ALLOC_APP);
    void* c = h->Allocate(64, 4, E_ALLOC_APP);
    // Four blocks: a, b, c and the free rest.
    EXPECT_EQ(h->GetFreeRecordCount(), records - 3);

    h->Free(b);  // between two used blocks: nothing merges
    EXPECT_EQ(h->GetFreeRecordCount(), records - 3);
    h->Free(b);  // no longer a used block: ignored
    EXPECT_EQ(h->GetBlockCount(), 2u);

    h->Free(a);  // merges with the free b
    EXPECT_EQ(h->GetFreeRecordCount(), records - 2);
    // Only a merged hole can hold 128 bytes at a's address, since a and b had 64 each.
    EXPECT_EQ(h->Allocate(128, 4, E_ALLOC_APP), a) << "a and b form one free block";
    h->Free(a);

    h->Free(c);  // merges with both sides: one block spans the range again
    EXPECT_EQ(h->GetFreeRecordCount(), records);
    EXPECT_EQ(h->GetFreeBytes(), 1024u);
    EXPECT_EQ(h->Allocate(1024, 4, E_ALLOC_APP), h.pBuf);
}

TEST(FrameAllocator, UnknownPointersAreIgnored) {
    SHeap h(1024);
    void* a = h->Allocate(64, 16, E_ALLOC_APP);
    size_t freeBytes = h->GetFreeBytes();
    // An address inside a block is not its start, so it is treated as unknown.
    h->Free(static_cast<uint8_t*>(a) + 8);
    h->Free(nullptr);
    int local = 0;
    h->Free(&local);
    EXPECT_EQ(h->GetFreeBytes(), freeBytes);
    EXPECT_FALSE(h->Owns(static_cast<uint8_t*>(a) + 8));
    EXPECT_TRUE(h->Owns(a));
    EXPECT_EQ(h->GetBlockSize(nullptr), 0u);
}

TEST(FrameAllocator, RecordExhaustionFailsSplitsButNotExactFits) {
    // Eight bytes per record plus 64 more, so the records run out before the space does.
    SHeap h(size_t(CFrameAllocator::kMaxBlocks) * 8 + 64);
    std::vector<void*> blocks;
    // Alternating ends keeps each walk to half of the used blocks.
    for (uint32_t n = 0;; ++n) {
        void* p = h->Allocate(8, 4, n % 2 ? E_ALLOC_TEXTURE : E_ALLOC_APP);
        if (p == nullptr) break;
        blocks.push_back(p);
    }
    // Every record is in use: the blocks and the free remainder.
    EXPECT_EQ(blocks.size(), CFrameAllocator::kMaxBlocks - 1);
    EXPECT_EQ(h->GetFreeRecordCount(), 0u);
    // The remainder is 72 bytes. Taking 8 would need a record for the other 64, so it fails in
    // spite of the space; taking all 72 succeeds.
    EXPECT_GT(h->GetFreeBytes(), 8u);
    EXPECT_EQ(h->Allocate(8, 4, E_ALLOC_APP), nullptr);
    EXPECT_NE(h->Allocate(h->GetFreeBytes(), 4, E_ALLOC_APP), nullptr) << "an exact fit needs no record";
    EXPECT_EQ(h->GetPeakBlockCount(), CFrameAllocator::kMaxBlocks);
}

TEST(FrameAllocator, TagStack) {
    SHeap h(1024);
    void* p = h->Allocate(8, 4, E_ALLOC_CURRENT);
    EXPECT_EQ(h->GetBlockTag(p), uint32_t(E_ALLOC_UNKNOW));

    // Seven places lie above the default tag, so the eighth push replaces the seventh and index 7
    // is the highest.
    for (uint32_t t = 1; t <= 8; ++t) h->PushTag(E_ALLOC_APP + t);
    EXPECT_EQ(h->GetTagStackIndex(), 7u);
    EXPECT_EQ(h->GetTopTag(), E_ALLOC_APP + 8u) << "the eighth replaced the seventh";
    void* q = h->Allocate(8, 4, E_ALLOC_CURRENT);
    EXPECT_EQ(h->GetBlockTag(q), E_ALLOC_APP + 8u);
    h->PopTag();
    EXPECT_EQ(h->GetTopTag(), E_ALLOC_APP + 6u);
    // More pops than entries: the stack stops at the default tag instead of running below it.
    for (int n = 0; n < 10; ++n) h->PopTag();
    EXPECT_EQ(h->GetTagStackIndex(), 0u);
    EXPECT_EQ(h->GetTopTag(), uint32_t(E_ALLOC_UNKNOW));

    // A pushed E_ALLOC_CURRENT resolves to E_ALLOC_UNKNOW.
    h->PushTag(E_ALLOC_CURRENT);
    void* r = h->Allocate(8, 4, E_ALLOC_CURRENT);
    EXPECT_EQ(h->GetBlockTag(r), uint32_t(E_ALLOC_UNKNOW));
    // The pushed tags began one above E_ALLOC_APP, so no block carries that tag itself.
    EXPECT_EQ(h->GetTagCount(E_ALLOC_APP), 0u);
    EXPECT_EQ(h->GetTagBytes(99), 0u);
}

TEST(FrameAllocator, ShutdownStopsAllocationAndFree) {
    SHeap h(1024);
    void* p = h->Allocate(64, 4, E_ALLOC_APP);
    h->Shutdown();
    h->Free(p);
    // The block still counts as used, because Free has no effect after Shutdown.
    EXPECT_EQ(h->GetBlockCount(), 1u);
    EXPECT_EQ(h->Allocate(8, 4, E_ALLOC_APP), nullptr);
}

TEST(FrameAllocator, LookupStaysExactThroughRandomFrees) {
    // Many blocks in use (a well-filled lookup table), freed in random order.
    constexpr uint32_t kBlocks = 18000;
    SHeap h(size_t(kBlocks) * 16 + 1024);
    std::vector<void*> live;
    for (uint32_t n = 0; n < kBlocks; ++n) {
        void* p = h->Allocate(n % 2 ? 8 : 16, n % 3 ? 4 : 16, n % 2 ? E_ALLOC_PACK : E_ALLOC_APP);
        // Blocks average about 17.3 bytes (12, plus 16 for every third one), while the range
        // offers some 16 per block, so it fills up before 18,000.
        if (p == nullptr) break;
        live.push_back(p);
    }
    ASSERT_GT(live.size(), 12000u);
    std::vector<void*> freed;
    uint32_t seed = 99;
    while (live.size() > 200) {
        seed = seed * 214013u + 2531011u;
        size_t i = ((seed >> 8) & 0xFFFFFF) % live.size();
        // Nothing is allocated from here on, so no freed address can become valid again and Owns
        // must deny all of them.
        h->Free(live[i]);
        freed.push_back(live[i]);
        live[i] = live.back();
        live.pop_back();
    }
    size_t wrong = 0;
    for (void* p : live) wrong += h->Owns(p) ? 0 : 1;
    for (void* p : freed) wrong += h->Owns(p) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
    for (void* p : live) h->Free(p);
    EXPECT_EQ(h->GetBlockCount(), 0u);
    // With all blocks merged into a single free one, just one record is in use.
    EXPECT_EQ(h->GetFreeRecordCount(), CFrameAllocator::kMaxBlocks - 1);
}

TEST(FrameAllocator, FirstFitAlwaysTakesTheLowestHole) {
    // 16-byte blocks: every hole, merged or not, starts with a free 16-byte slot.
    constexpr uint32_t kBlocks = 2000;
    SHeap h(size_t(kBlocks) * 16 + 4096);
    std::vector<uint8_t*> live;
    for (uint32_t n = 0; n < kBlocks; ++n) live.push_back(static_cast<uint8_t*>(h->Allocate(16, 4, E_ALLOC_APP)));
    // The model of free slots. The set is ordered, so its first entry is the lowest hole.
    std::set<uint8_t*> holes;
    uint32_t seed = 7;
    size_t wrong = 0;
    for (int step = 0; step < 6000; ++step) {
        seed = seed * 214013u + 2531011u;
        uint32_t roll = (seed >> 16) & 0x7FFF;
        // Two rolls in three free a block, so holes soon outnumber blocks; from ten live blocks
        // down, each roll allocates.
        if (roll % 3 != 0 && live.size() > 10) {
            size_t i = roll % live.size();
            h->Free(live[i]);
            holes.insert(live[i]);
            live[i] = live.back();
            live.pop_back();
        } else {
            auto* p = static_cast<uint8_t*>(h->Allocate(16, 4, E_ALLOC_APP));
            // Without a hole the block comes from the untouched end of the range, and its address
            // is not checked.
            uint8_t* want = holes.empty() ? nullptr : *holes.begin();
            if (want != nullptr && p != want) ++wrong;
            // Just the lowest 16 bytes of a merged hole are used up; its other slots stay in the
            // set as holes.
            if (want != nullptr) holes.erase(holes.begin());
            live.push_back(p);
        }
    }
    EXPECT_EQ(wrong, 0u);
    for (uint8_t* p : live) h->Free(p);
    EXPECT_EQ(h->GetFreeRecordCount(), CFrameAllocator::kMaxBlocks - 1);
    // The full range fits as one block only if no split was left behind.
    EXPECT_EQ(h->Allocate(size_t(kBlocks) * 16 + 4096, 4, E_ALLOC_APP), h.pBuf);
}
