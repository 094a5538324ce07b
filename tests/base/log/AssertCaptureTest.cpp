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

TEST(LogCapture, WithoutAChannelKeepsEveryChannelAndCapturesNest) {
    CLogCapture capture;
    LOG_INFO("res", "a");
    {
        CLogCapture inner("types");
        LOG_INFO("types", "b");
        EXPECT_EQ(inner.Text(), "b\n");
    }
    LOG_INFO("types", "c");
    EXPECT_EQ(capture.Text(), "a\nc\n");
}

#if PROJECT_ASSERTS_ENABLED
TEST(ProjectAssertDeathTest, FailureLogsTheConditionAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int* pNull = nullptr;
    EXPECT_DEATH(PROJECT_ASSERT(pNull != nullptr), "assertion 'pNull != nullptr' failed");
    // The line reaches stderr even while a capture holds the sink.
    EXPECT_DEATH(
        {
            CLogCapture capture;
            PROJECT_ASSERT(pNull != nullptr);
        },
        "assert: .*assertion 'pNull != nullptr' failed");
    PROJECT_ASSERT(pNull == nullptr);  // a holding condition does nothing
}
#endif
