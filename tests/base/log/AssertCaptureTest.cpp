#include <gtest/gtest.h>

#include "base/log/Assert.h"
#include "base/log/LogCapture.h"

using namespace base::log;

TEST(LogCapture, KeepsItsChannelAtEveryLevelAndRestoresSinkAndLevel) {
    SetLevel(ELevel::Warn);
    TLogSink pfnBefore = SetSink(&SilentSink);
    {
        CLogCapture capture("file");
        LOG_DEBUG("file", "detail %d", 1);
        LOG_WARN("res", "other channel");
        LOG_ERROR("file", "failed '%s'", "a.pack");
        EXPECT_EQ(capture.Text(), "detail 1\nfailed 'a.pack'\n");
        capture.Clear();
        EXPECT_TRUE(capture.Lines().empty());
    }
    EXPECT_EQ(GetLevel(), ELevel::Warn);
    EXPECT_EQ(SetSink(pfnBefore), &SilentSink);
}

TEST(LogCapture, WithoutAChannelKeepsEveryChannel) {
    CLogCapture capture;
    LOG_INFO("res", "a");
    LOG_INFO("types", "b");
    EXPECT_EQ(capture.Lines().size(), 2u);
}

#if PROJECT_ASSERTS_ENABLED
TEST(ProjectAssertDeathTest, FailureLogsTheConditionAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int* pNull = nullptr;
    EXPECT_DEATH(PROJECT_ASSERT(pNull != nullptr), "assertion 'pNull != nullptr' failed");
    PROJECT_ASSERT(pNull == nullptr);  // a holding condition does nothing
}
#endif
