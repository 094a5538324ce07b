/*
 * Checks the log capture and the macros that turn a broken condition into an abort or a single
 * warning. A CLogCapture on the stack takes the lines of its channel, or of every channel, until
 * its scope ends and the earlier sink and level return. The guards sit in small helper functions
 * because a failed guard returns from the function that holds it.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/log/Assert.h"
#include "base/log/LogCapture.h"

using namespace base::log;

TEST(LogCapture, KeepsItsChannelAtEveryLevelAndRestoresSinkAndLevel) {
    // Warn would drop the debug line below, so finding that line in the capture shows that
    // CLogCapture opens the level itself.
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
    // SetSink returns the sink it replaces, so this line both checks that the capture put
    // SilentSink back and restores the first one.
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
    // The inner capture held the sink while "b" was logged, so the outer one has just the lines
    // from before and after it.
    EXPECT_EQ(capture.Text(), "a\nc\n");
}

#if PROJECT_ASSERTS_ENABLED
TEST(ProjectAssertDeathTest, FailureLogsTheConditionAndAborts) {
    // In this style the child process runs the test binary anew up to the death statement, instead
    // of only forking.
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

TEST(ProjectAssertDeathTest, MessageFormAddsTheFormattedReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int iIndex = 7;
    // The pattern leaves the line number open, so edits above do not break it.
    EXPECT_DEATH(PROJECT_ASSERT_MSG(iIndex < 3, "index %d of %d", iIndex, 3),
                 "AssertCaptureTest.cpp:[0-9]+: .*assertion 'iIndex < 3' failed: index 7 of 3");
    PROJECT_ASSERT_MSG(iIndex == 7, "holds %d", iIndex);
}
#endif

namespace {

// A reader of outside data: a missing name is reported and answers -1.
int LengthOf(const char* pName) {
    // The third argument is what the function returns when the condition fails; CountUnlessNull
    // leaves it out because it returns nothing.
    PROJECT_GUARD(pName != nullptr, "data", -1);
    int iLength = 0;
    while (pName[iLength] != '\0') ++iLength;
    return iLength;
}

void CountUnlessNull(const int* pValue, int& iCount) {
    PROJECT_GUARD(pValue != nullptr, "data");
    ++iCount;
}

// A sink is a plain function without an object, so the level it sees is kept in a static. It
// starts at Debug, so reading Warn later proves that a report arrived.
struct SSeen {
    static void Sink(ELevel eLevel, const char* pChannel, const char*) {
        if (std::string(pChannel) == "level") s_eLevel = eLevel;
    }
    static inline ELevel s_eLevel = ELevel::Debug;
};

}  // namespace

TEST(ProjectGuard, ReportsOncePerSiteAtWarnWithPlaceAndReturnsTheEmptyAnswer) {
    CLogCapture capture("data");
    EXPECT_EQ(LengthOf("Hero"), 4);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(LengthOf(nullptr), -1);
    EXPECT_EQ(LengthOf(nullptr), -1);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("AssertCaptureTest.cpp:"), std::string::npos);
    EXPECT_NE(capture.Lines()[0].find("'pName != nullptr'"), std::string::npos);

    // Each site keeps its own flag; a void function just returns.
    int iCount = 0;
    const int iValue = 1;
    CountUnlessNull(nullptr, iCount);
    CountUnlessNull(&iValue, iCount);
    CountUnlessNull(nullptr, iCount);
    EXPECT_EQ(iCount, 1);
    // Two lines from four failed calls: one for the guard in LengthOf and one for the guard in
    // CountUnlessNull.
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(ProjectGuard, ReportsAtWarnSoADefaultRunShowsIt) {
    auto guarded = [](bool bHolds) {
        PROJECT_GUARD(bHolds, "level", false);
        return true;
    };
    SetLevel(ELevel::Warn);
    TLogSink pfnBefore = SetSink(&SSeen::Sink);
    EXPECT_FALSE(guarded(false));
    SetSink(pfnBefore);
    EXPECT_EQ(SSeen::s_eLevel, ELevel::Warn);
}
