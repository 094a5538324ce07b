// The block pool: size routing, first fit, exhaustion and frees.
#include "graphics/memory/MemPoolManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using qvapi::core::CMemPoolManager;

namespace {

// The pool is a singleton, so destroying it after each test gives the next one a new pool with all
// blocks free. Pool() fetches the instance on every call, and the first call of a test creates it.
// The tests free what they take before TearDown runs.
class MemPoolTest : public ::testing::Test {
protected:
    void TearDown() override { CMemPoolManager::DestroyInstance(); }
    CMemPoolManager& Pool() { return *CMemPoolManager::GetInstance(); }
    // Tests the half-open range from the start of the area to its start plus kScratchSize. Without
    // an area the answer is false for any pointer.
    bool InScratch(const void* p) {
        auto* b = static_cast<const uint8_t*>(p);
        const uint8_t* s = Pool().GetScratchArea();
        return s != nullptr && b >= s && b < s + CMemPoolManager::kScratchSize;
    }
};

TEST_F(MemPoolTest, SizesBelowTheBlockSizeTakeBlocksOthersGoToTheAllocator) {
    struct Case {
        uint32_t uSize;
        bool bBlock;
    };
    // The boundary lies between 2047 and 2048: a request of the full 2048 bytes already goes to
    // the allocator. A size of 0 still takes a block and returns a usable pointer.
    const Case cases[] = {{1, true}, {0, true}, {2047, true}, {2048, false}, {5000, false}};
    for (const Case& c : cases) {
        void* p = Pool().Allocate(c.uSize);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Pool().IsBlock(p), c.bBlock) << c.uSize;
        EXPECT_EQ(InScratch(p), c.bBlock) << c.uSize;
        // The same call frees both kinds, so a caller need not remember where the memory came
        // from.
        Pool().FreeLocked(p);
    }
    EXPECT_EQ(Pool().GetUsedBlockCount(), 0u);
}

TEST_F(MemPoolTest, FirstFreeBlockInIndexOrder) {
    void* a = Pool().Allocate(16);
    void* b = Pool().Allocate(16);
    EXPECT_EQ(a, Pool().GetScratchArea());
    EXPECT_EQ(static_cast<uint8_t*>(b), static_cast<uint8_t*>(a) + CMemPoolManager::kBlockSize);
    Pool().FreeLocked(a);
    // The search begins at the lowest index and ignores the earlier size: a block used for 16
    // bytes serves 100 as well.
    EXPECT_EQ(Pool().Allocate(100), a);  // the freed first block is found again
    Pool().FreeLocked(a);
    Pool().FreeLocked(b);
}

TEST_F(MemPoolTest, ExhaustedBlocksFallBackAndTheFallbackIsFreedThere) {
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < CMemPoolManager::kBlockCount; ++i) blocks.push_back(Pool().Allocate(8));
    EXPECT_EQ(Pool().GetUsedBlockCount(), CMemPoolManager::kBlockCount);
    void* extra = Pool().Allocate(8);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(InScratch(extra));
    std::memset(extra, 0xAB, 8);  // real memory of its own
    Pool().FreeLocked(extra);     // AddressSanitizer reports a bad free here
    // The extra allocation was never counted as a block, so freeing it must leave the count at its
    // maximum.
    EXPECT_EQ(Pool().GetUsedBlockCount(), CMemPoolManager::kBlockCount);
    for (void* p : blocks) Pool().FreeLocked(p);
    EXPECT_EQ(Pool().GetUsedBlockCount(), 0u);
}

TEST_F(MemPoolTest, FreeingTwiceNullOrAnInnerPointerChangesNothingElse) {
    void* a = Pool().Allocate(8);
    void* b = Pool().Allocate(8);
    Pool().FreeLocked(a);
    Pool().FreeLocked(a);
    // One block, b, remains in use. If the second free of a had counted again, this would read 0.
    EXPECT_EQ(Pool().GetUsedBlockCount(), 1u);
    Pool().FreeLocked(nullptr);
    Pool().FreeLocked(static_cast<uint8_t*>(b) + 4);  // not a block start: ignored
    EXPECT_EQ(Pool().GetUsedBlockCount(), 1u);
    // Getting the first block back shows that the ignored frees left the record of free blocks
    // intact.
    EXPECT_EQ(Pool().Allocate(8), a);
    Pool().FreeLocked(a);
    Pool().FreeLocked(b);
}

}  // namespace
