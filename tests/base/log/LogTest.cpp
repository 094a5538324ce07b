/*
 * Checks level filtering, line cutting, level parsing and sink switching through a sink that
 * stores each line as "level|channel|text" in one shared vector. The fixture empties the vector
 * and installs that sink before each test, then puts back the sink and level it found.
 */
#include "base/log/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace base::log;

namespace {

std::vector<std::string> g_lines;

void CaptureSink(ELevel eLevel, const char* pChannel, const char* pLine) {
    // The push takes no lock, so the threaded test needs the logger to call its sink for one line
    // at a time.
    g_lines.push_back(std::string(LevelName(eLevel)) + "|" + pChannel + "|" + pLine);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        m_pfnOld = SetSink(&CaptureSink);
        m_eOld = GetLevel();
    }
    void TearDown() override {
        SetSink(m_pfnOld);
        SetLevel(m_eOld);
    }
    TLogSink m_pfnOld = nullptr;
    ELevel m_eOld = ELevel::Warn;
};

}  // namespace

TEST_F(LogTest, LevelsFilterLines) {
    SetLevel(ELevel::Warn);
    LOG_ERROR("file", "missing %s", "data.pack");
    LOG_WARN("file", "slow %d", 3);
    LOG_INFO("file", "mounted");
    LOG_DEBUG("file", "detail");
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "error|file|missing data.pack");
    EXPECT_EQ(g_lines[1], "warn|file|slow 3");

    SetLevel(ELevel::Debug);
    LOG_DEBUG("script", "x=%.1f", 1.5);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[2], "debug|script|x=1.5");
}

TEST_F(LogTest, LongLinesAreCut) {
    std::string sLong(5000, 'a');
    LOG_ERROR("file", "%s", sLong.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    // Of the 5000 characters 1023 are kept. The sink adds the 11 of "error|file|" after the cut,
    // which gives 1034.
    EXPECT_EQ(g_lines[0].size(), std::string("error|file|").size() + 1023);
}

TEST_F(LogTest, LevelNamesAndEnvironment) {
    ELevel e = ELevel::Error;
    EXPECT_TRUE(ParseLevel("INFO", e));
    EXPECT_EQ(e, ELevel::Info);
    EXPECT_FALSE(ParseLevel("loud", e));
    // A failed parse leaves the output as it was, so e still holds Info from the call before.
    EXPECT_EQ(e, ELevel::Info);

    setenv("DUSKMERE_LOG", "debug", 1);
    EXPECT_TRUE(ReadLevelFromEnvironment());
    EXPECT_EQ(GetLevel(), ELevel::Debug);
    setenv("DUSKMERE_LOG", "bogus", 1);
    EXPECT_FALSE(ReadLevelFromEnvironment());
    EXPECT_EQ(GetLevel(), ELevel::Debug);
    unsetenv("DUSKMERE_LOG");
}

TEST_F(LogTest, NullSinkRestoresStderrAndThreadsDoNotInterleave) {
    // Passing null installs StderrSink, which the next call reveals by returning the sink it
    // replaces.
    EXPECT_EQ(SetSink(nullptr), &CaptureSink);
    EXPECT_EQ(SetSink(&CaptureSink), &StderrSink);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) LOG_ERROR("thread", "%d-%d", t, i);
        });
    for (auto& th : threads) th.join();
    // Four threads with 100 lines each; the vector is read only after the joins.
    EXPECT_EQ(g_lines.size(), 400u);
}
