// The statistics table: unknown names, overwrites, the registry's lifetime.
#include <gtest/gtest.h>

#include "base/stats/StatsRegistry.h"

namespace {

using base::global::CRntString;
using base::stats::CStatsRegistry;

// The registry is a single shared instance, so it is destroyed after each test. Otherwise the
// entry counts and the null instance pointer expected below would depend on which test ran before.
class StatsRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { CStatsRegistry::DestroyInstance(); }
};

TEST_F(StatsRegistryTest, UnknownNameReadsZeroAndIsNotCreated) {
    CStatsRegistry* pRegistry = CStatsRegistry::GetInstance();
    ASSERT_NE(pRegistry, nullptr);
    EXPECT_EQ(pRegistry->GetStat(CRntString("NUM_SOUNDS")), 0.0f);
    // The count shows that the read above answered 0 without adding an entry for the name.
    EXPECT_EQ(pRegistry->GetCount(), 0);
    pRegistry->SetStat(CRntString("Depth"), 2.5f);
    EXPECT_EQ(pRegistry->GetStat(CRntString("Other")), 0.0f);
    EXPECT_EQ(pRegistry->GetCount(), 1);
}

TEST_F(StatsRegistryTest, SecondWriteKeepsOneEntryWithTheNewValue) {
    CStatsRegistry* pRegistry = CStatsRegistry::GetInstance();
    pRegistry->SetStat(CRntString("NUM_ALLOCS"), 3.0f);
    // Both values are exact in binary, so the plain float comparison below holds without a
    // tolerance.
    pRegistry->SetStat(CRntString("NUM_ALLOCS"), -7.25f);
    pRegistry->SetStat(CRntString("DebugMipmap"), 1.0f);
    EXPECT_EQ(pRegistry->GetCount(), 2);
    EXPECT_EQ(pRegistry->GetStat(CRntString("NUM_ALLOCS")), -7.25f);
    EXPECT_EQ(pRegistry->GetStat(CRntString("DebugMipmap")), 1.0f);
}

TEST_F(StatsRegistryTest, FreeFunctionsCreateOnWriteOnly) {
    // A read before any write makes no registry.
    EXPECT_EQ(base::stats::GetStat("FREE_CAMERA_MODE"), 0.0f);
    // GetInstancePtr only looks, whereas GetInstance would make the registry and spoil the check.
    EXPECT_EQ(CStatsRegistry::GetInstancePtr(), nullptr);
    base::stats::SetStat("FREE_CAMERA_MODE", 1.0f);
    ASSERT_NE(CStatsRegistry::GetInstancePtr(), nullptr);
    EXPECT_EQ(base::stats::GetStat("FREE_CAMERA_MODE"), 1.0f);
    // A write under a null name is dropped: the read gives 0, not 4.
    base::stats::SetStat(nullptr, 4.0f);
    EXPECT_EQ(base::stats::GetStat(nullptr), 0.0f);
    // Values die with the registry.
    CStatsRegistry::DestroyInstance();
    EXPECT_EQ(base::stats::GetStat("FREE_CAMERA_MODE"), 0.0f);
}

}  // namespace
