// The device layer's fixed record pools: which pointers count as their live
// records, and what freeing any other pointer does (nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/d3d9/RecordPool.h"

namespace {

struct SRecord {
    uint32_t uA = 7;
    uint32_t uB = 9;
};

using CPool = qvapi::windx9::CRecordPool<SRecord, 32>;

TEST(RecordPool, OnlyTheStartOfALiveRecordIsOne) {
    CPool pool;
    std::vector<SRecord*> records;
    for (int i = 0; i < 32; ++i) records.push_back(pool.Allocate());
    EXPECT_EQ(pool.Allocate(), nullptr) << "every record taken";
    for (SRecord* p : records) ASSERT_TRUE(pool.IsLive(p));

    SRecord* first = records.front();
    SRecord* last = records.back();
    const auto* inside = reinterpret_cast<const SRecord*>(reinterpret_cast<const char*>(first) + 4);
    EXPECT_FALSE(pool.IsLive(inside)) << "a pointer into a record";
    EXPECT_FALSE(pool.IsLive(last + 1)) << "one past the last record";
    EXPECT_FALSE(pool.IsLive(first - 1)) << "before the first record";
    EXPECT_FALSE(pool.IsLive(nullptr));

    // Other pointers change nothing; a record freed twice is freed once.
    pool.Free(const_cast<SRecord*>(inside));
    pool.Free(last + 1);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_TRUE(pool.IsLive(first));
    first->uA = 1;
    pool.Free(first);
    pool.Free(first);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_FALSE(pool.IsLive(first));
    SRecord* again = pool.Allocate();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->uA, 7u) << "a record comes back with its defaults";
}

}  // namespace
