#include <gtest/gtest.h>

#include "base/mem/Memory.h"

using namespace base::mem;

namespace {
struct Counted {
    static int alive;
    int value;
    explicit Counted(int v = 7) : value(v) { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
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
    DeleteArray(arr);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(NewArray<Counted>(0, E_ALLOC_APP), nullptr);
}
