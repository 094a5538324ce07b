/*
 * Exercises the bit field that hands out slot numbers and the record pool, checking the exact
 * numbers, pointers and counts they give back. The bit field tests play Acquire and Set against
 * GetFreeCount; the pool tests fill a pool, empty one place and fill it again. Each test builds
 * its own objects, so the process-wide byte counter is the one thing they share.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/mem/BitField.h"
#include "base/mem/StructPool.h"

using base::global::CBitField;
using base::global::CStructPool;

TEST(BitField, AcquiresInTurnAndReusesFreedSlot) {
    CBitField<32> f;
    uint32_t i = 99;
    for (uint32_t want : {0u, 1u, 2u}) {
        ASSERT_TRUE(f.Acquire(i));
        EXPECT_EQ(i, want);
    }
    f.Set(1, false);
    ASSERT_TRUE(f.Acquire(i));
    EXPECT_EQ(i, 1u);
    EXPECT_EQ(f.GetFreeCount(), 29u);
}

TEST(BitField, CursorStaysOnWordAndWrapsWhenExhausted) {
    CBitField<96> f;
    uint32_t i = 0;
    for (uint32_t n = 0; n < 64; ++n) ASSERT_TRUE(f.Acquire(i));
    EXPECT_EQ(i, 63u);
    // A slot freed in word 0 is found only once the cursor wraps round.
    f.Set(5, false);
    ASSERT_TRUE(f.Acquire(i));
    EXPECT_EQ(i, 64u);
    // Slot 64 is taken, so these 31 calls take 65 to 95 and the call after them has to wrap to the
    // freed slot 5.
    for (uint32_t n = 0; n < 31; ++n) ASSERT_TRUE(f.Acquire(i));
    ASSERT_TRUE(f.Acquire(i));
    EXPECT_EQ(i, 5u);
    EXPECT_FALSE(f.Acquire(i));
    EXPECT_EQ(f.GetFreeCount(), 0u);
}

TEST(BitField, SetKeepsCountExactAndIgnoresOutOfRange) {
    CBitField<64> f;
    f.Set(10, true);
    // The count moves when the bit changes, not with each call.
    f.Set(10, true);
    EXPECT_EQ(f.GetFreeCount(), 63u);
    EXPECT_FALSE(f.IsFree(10));
    f.Set(10, false);
    f.Set(10, false);
    EXPECT_EQ(f.GetFreeCount(), 64u);
    // 64 is the first index past the end.
    f.Set(64, true);
    f.Set(1000, true);
    EXPECT_EQ(f.GetFreeCount(), 64u);
}

TEST(StructPool, GivesNRecordsThenNullAndReusesFreed) {
    struct TRec {
        int a;
        double b;
    };
    auto pool = std::make_unique<CStructPool<TRec, 64>>();
    std::vector<TRec*> recs;
    for (int n = 0; n < 64; ++n) {
        TRec* r = pool->Allocate();
        ASSERT_NE(r, nullptr);
        recs.push_back(r);
    }
    EXPECT_EQ(pool->Allocate(), nullptr);
    pool->Free(recs[17]);
    pool->Free(recs[17]);  // a second free changes nothing
    TRec outside{};
    pool->Free(&outside);
    // Just recs[17] came back; the stack record lies outside the pool's storage.
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    EXPECT_EQ(pool->Allocate(), recs[17]);
    EXPECT_EQ(pool->Allocate(), nullptr);
}

TEST(StructPool, ConstructionCountsStaticContainerBytes) {
    size_t before = base::global::StaticContainerBytes().load();
    {
        auto pool = std::make_unique<CStructPool<int, 32>>();
        EXPECT_EQ(base::global::StaticContainerBytes().load(),
                  before + sizeof(CStructPool<int, 32>) + sizeof(CBitField<32>));
    }
    EXPECT_EQ(base::global::StaticContainerBytes().load(), before);
}
