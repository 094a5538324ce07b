// Minimap test helpers.
#include "tests/gui/minimap/MinimapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/level/RecordSource.h"
#include "tools/minimap/MinimapSource.h"

namespace minimap_test {

namespace {

// Turns source text into bytes and streams for the minimap tests and keeps the log lines of a
// case. CollectLine is a plain function without an object, so the lines are held here and shared:
// making a second CLogLines empties what the first collected.
std::vector<std::string> g_lines;

void CollectLine(base::log::ELevel, const char* pChannel, const char* pLine) {
    g_lines.push_back(std::string(pChannel) + ": " + pLine);
}

}  // namespace

std::vector<uint8_t> LevelBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::minimap::WriteLevelMinimap(source, &bytes, &error)) << error;
    return bytes;
}

std::vector<uint8_t> ScenarioBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::minimap::WriteScenarioMap(source, &bytes, &error)) << error;
    return bytes;
}

std::vector<uint8_t> RecordBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::WriteRecordFile(source, &bytes, &error)) << error;
    return bytes;
}

base::file::CRntFile StreamOf(const std::vector<uint8_t>& bytes, size_t count) {
    base::file::CRntFile file;
    const size_t size = count < bytes.size() ? count : bytes.size();
    // With no bytes to hold, nothing is allocated and the file comes back as it was constructed.
    if (size > 0 && file.Allocate(uint32_t(size))) std::memcpy(file.GetData(), bytes.data(), size);
    return file;
}

// SetSink hands back the former sink, which the destructor puts back along with the level.
CLogLines::CLogLines() : m_pfnSink(base::log::SetSink(CollectLine)), m_eLevel(base::log::GetLevel()) {
    g_lines.clear();
    base::log::SetLevel(base::log::ELevel::Debug);
}

CLogLines::~CLogLines() {
    base::log::SetLevel(m_eLevel);
    base::log::SetSink(m_pfnSink);
    g_lines.clear();
}

// The searched lines have the form "channel: text", so a search may include the channel.
bool CLogLines::Contains(const std::string& text) const {
    for (const std::string& line : g_lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace minimap_test
