// What runs at program exit after the things it used are gone: an id released
// after the string-id table's teardown, and lists torn down after the global
// allocator was released. Each case runs in a child process that exits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "base/global/RntDList.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/global/StrIdTable.h"
#include "base/mem/Memory.h"

namespace base::global {
namespace {

// Built before every other static object of the program, so torn down after
// them all, the string-id table among them. Empty, it reaches no table.
struct SIdPastTheTable {
    CStrId id;
    bool bArmed = false;
    ~SIdPastTheTable() {
        // The table must be gone by now, or the case below tests nothing.
        if (bArmed && CStrIdTable::GetIfAlive() != nullptr) _exit(2);
    }
};
__attribute__((init_priority(101))) SIdPastTheTable g_idPastTheTable;

// Static lists, torn down at exit.
CRntList<int32_t> g_listAtExit;
CRntDList<int32_t> g_dlistAtExit;

TEST(StaticTeardownDeathTest, AnIdReleasedAfterTheTableIsGoneDoesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_idPastTheTable.id = CStrId("held past the table");
            g_idPastTheTable.bArmed = g_idPastTheTable.id.GetRefCount() == 1;
            std::exit(g_idPastTheTable.bArmed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StaticTeardownDeathTest, ListsTornDownAfterTheAllocatorFreeNothingAndDoNotFail) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int32_t i = 0; i < 3; ++i) {
                g_listAtExit.PushBack(i);
                g_dlistAtExit.PushBack(i);
            }
            {
                CRntList<int32_t> local;
                CRntDList<int32_t> dlocal;
                for (int32_t i = 0; i < 5; ++i) {
                    local.PushBack(i);
                    dlocal.PushBack(i);
                }
                mem::ShutdownGlobalAllocator();
                dlocal.Clear();
                EXPECT_EQ(dlocal.GetCount(), 0);
                // The local lists go here, the static ones at exit.
            }
            std::exit(g_listAtExit.GetCount() == 3 && g_dlistAtExit.GetCount() == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace base::global
