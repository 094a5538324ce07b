// Helpers of the minimap tests: definition files written by the minimap
// writer from source text, streams over bytes, and the log lines of a case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/log/Log.h"

namespace minimap_test {

// The ".bqvmd" the level source makes (the test fails on a bad source).
std::vector<uint8_t> LevelBytes(const std::string& source);
// The ".bqvmsd" the scenario source makes (the test fails on a bad source).
std::vector<uint8_t> ScenarioBytes(const std::string& source);
// A file of the bytes the field-run source makes (for damaged files).
std::vector<uint8_t> RecordBytes(const std::string& source);
// A stream holding the bytes (the first count of them when given).
base::file::CRntFile StreamOf(const std::vector<uint8_t>& bytes, size_t count = SIZE_MAX);

// Collects the log lines written while it lives (all levels).
class CLogLines {
public:
    CLogLines();
    ~CLogLines();
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;
    // Whether a line holds the text.
    bool Contains(const std::string& text) const;

private:
    base::log::TLogSink m_pfnSink;
    base::log::ELevel m_eLevel;
};

}  // namespace minimap_test
