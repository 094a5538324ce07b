// The collision source parser, the exact file layout it writes, and the
// command-line tool over the demo room's source.
#include "tools/level/CollisionSource.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/SPolySegment.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using tools::level::ParseCollisionSource;
using tools::level::SCollisionSource;
using tools::level::WriteCollisionFile;

namespace {

// Parses and writes in one step. Both checks let the test go on, so a refused source shows up as a
// failure here and again in the caller's comparison.
std::vector<uint8_t> Written(const std::string& text) {
    SCollisionSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ParseCollisionSource(text, &source, &error)) << error;
    EXPECT_TRUE(WriteCollisionFile(source, &bytes, &error)) << error;
    return bytes;
}

void AppendWord(std::vector<uint8_t>& out, uint32_t u) {
    // Shifting puts the low byte first whatever the host's byte order; 0x01020304 gives 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}
void AppendFloat(std::vector<uint8_t>& out, float f) {
    // Copies the float's bits into an integer, so that floats share the byte order of words.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    AppendWord(out, u);
}

TEST(CollisionSourceTest, WritesTheExactLayout) {
    // A "#" opens a comment only at the start of a word: "Door#2" keeps its "#", while "#3" is
    // dropped. Quotes allow spaces and empty texts, and the last polygon number is optional.
    const std::vector<uint8_t> bytes = Written(
        "header ABCDEFGH\n"
        "vertex 1 -2.5 3 # a comment\n"
        "polygon 0 0 0 \"Two words\" \"\"\n"
        "polygon 2 1 0 Door#2 Door01 0 #3\n"
        "segment 1 2 3 4 5 6 -1\n");
    std::vector<uint8_t> expected = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    AppendWord(expected, 1);
    for (float f : {1.0f, -2.5f, 3.0f}) AppendFloat(expected, f);
    // The polygon count. Vertices, polygons and segments each follow their own 32-bit count.
    AppendWord(expected, 2);
    for (uint32_t u : {0u, 0u, 0u}) AppendWord(expected, u);
    for (const char* p = "Two words"; *p != '\0'; ++p) expected.push_back(uint8_t(*p));
    // The first zero ends "Two words", the second is the whole empty text, and 1 is the enabled
    // flag, the default when the line gives none.
    expected.insert(expected.end(), {0, 0, 1});
    for (uint32_t u : {2u, 1u, 0u}) AppendWord(expected, u);
    for (const char* szText : {"Door#2", "Door01"}) {
        for (const char* p = szText; *p != '\0'; ++p) expected.push_back(uint8_t(*p));
        expected.push_back(0);
    }
    expected.push_back(0);  // disabled
    AppendWord(expected, 1);
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) AppendFloat(expected, f);
    // The -1 of the source in two's complement.
    AppendWord(expected, 0xFFFFFFFFu);
    EXPECT_EQ(bytes, expected);

    // Empty source: the default header and three zero counts.
    const std::vector<uint8_t> empty = Written("");
    // 8 header bytes and three counts of 4 bytes.
    ASSERT_EQ(empty.size(), 20u);
    EXPECT_EQ(std::string(empty.begin(), empty.begin() + 8), "BQVCD001");
}

TEST(CollisionSourceTest, BadLinesNameTheirLine) {
    const struct {
        std::string text;
        const char* szError;
    } kCases[] = {
        {"vertex 1 2\n", "line 1: vertex"},
        {"\nvertex 1 2 x\n", "line 2: vertex"},
        {"polygon 0 1 2 Ground\n", "line 1: polygon"},
        {"polygon 0 1 2 Ground \"\" 2\n", "line 1: polygon"},
        {"polygon 0 1 2 \"Ground \"\"\n", "line 1: unclosed"},
        {"segment 1 2 3 4 5 6\n", "line 1: segment"},
        {"header SHORT\n", "line 1: header"},
        {"# fine\nslope 1\n", "line 2: unknown keyword 'slope'"},
        {"polygon 0 1 2 " + std::string(128, 'N') + " \"\"\n", "line 1: a text longer"},
    };
    for (const auto& c : kCases) {
        SCollisionSource source;
        std::string error;
        EXPECT_FALSE(ParseCollisionSource(c.text, &source, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.szError, 0), 0u) << error;
    }
    // The longest text that fits is kept.
    EXPECT_FALSE(Written("polygon 0 1 2 " + std::string(127, 'N') + " \"\"\n").empty());
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty vector
    // rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CollisionSourceTest, ToolWritesTheDemoRoom) {
    base::mem::InstallGlobalAllocator();
    const std::filesystem::path out = std::filesystem::current_path() / "RoomA.bqvcd";
    // Without this, output from an earlier run could pass for this run's.
    std::filesystem::remove(out);
    const std::string command = std::string(LEVEL_TOOL_PATH) + " collision " + DEMO_ROOM_SOURCE + " " + out.string();
    const int status = std::system(command.c_str());
    // The value from system() is a wait status, so the exit code must be taken out of it, and only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::vector<uint8_t> bytes = ReadAll(out);

    base::file::CRntFile file;
    ASSERT_TRUE(file.Allocate(uint32_t(bytes.size())));
    // The game's own reader works on its file object, so the tool's output is copied into a buffer
    // allocated to exactly that size.
    std::copy(bytes.begin(), bytes.end(), file.GetData());
    CScenario scenario(base::global::CRntString("LevelA"), base::global::CRntString("RoomA"));
    // Reading the file back with the game's code proves that writer and reader agree on the
    // layout, which the byte comparison above can't show.
    ASSERT_TRUE(ReadCollisionData(file, scenario.GetPolygons(), &scenario));
    EXPECT_EQ(scenario.GetPolygons().GetCount(), 15);
    // This must stop the test on failure, because the head of the list is used just below.
    ASSERT_EQ(scenario.GetHangOffPolygons().GetCount(), 1);
    EXPECT_EQ(scenario.GetMagneticPolygons().GetCount(), 1);
    const CScenarioPoly* pLedge = scenario.GetHangOffPolygons().GetHead()->m_value;
    ASSERT_NE(pLedge->GetSegment(), nullptr);
    EXPECT_FLOAT_EQ(pLedge->GetSegment()->m_fLength, 4000.0f);
    CGameManager::DestroyInstance();

    // A bad source fails with its line and writes nothing.
    const std::filesystem::path bad = std::filesystem::current_path() / "Bad.collision.txt";
    // The temporary stream closes at the end of the statement, so the line is on disk before the
    // tool starts. The vertex lacks its z value.
    std::ofstream(bad) << "vertex 0 0\n";
    // The tool's error output is expected here and kept out of the test log.
    const std::string badCommand = std::string(LEVEL_TOOL_PATH) + " collision " + bad.string() + " " +
                                   (std::filesystem::current_path() / "Bad.bqvcd").string() + " 2>/dev/null";
    const int badStatus = std::system(badCommand.c_str());
    EXPECT_TRUE(WIFEXITED(badStatus) && WEXITSTATUS(badStatus) == 1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "Bad.bqvcd"));
}

}  // namespace
