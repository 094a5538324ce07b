// The field-run writer of the navigation graph, entity list, logic and sound
// files: the exact bytes of each letter, several groups a line, its errors,
// and the command-line tool.
#include "tools/level/RecordSource.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using tools::level::WriteRecordFile;

namespace {

TEST(RecordSourceTest, WritesEachLetterExactly) {
    std::vector<uint8_t> bytes;
    std::string error;
    // Each letter of a group takes one value in turn, so "sib" reads a text, an integer and a
    // byte. A line may hold several groups, and extra spaces between them don't matter.
    ASSERT_TRUE(
        WriteRecordFile("# a comment line\n"
                        "header ABCDEFGH\n"
                        "i -2  f 1.5  b 255\n"
                        "sib \"a b\" 7 0   s \"\"\n",
                        &bytes, &error))
        << error;
    // The header is followed by -2 as a 32-bit two's complement integer, low byte first.
    std::vector<uint8_t> expected = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0xFE, 0xFF, 0xFF, 0xFF};
    const float f = 1.5f;
    uint8_t af[4];
    std::memcpy(af, &f, 4);
    expected.insert(expected.end(), af, af + 4);
    expected.push_back(255);
    // These ten bytes are "a b" with its zero, 7 in four bytes, the byte 0, and the lone zero of
    // the empty text.
    for (uint8_t u : {uint8_t('a'), uint8_t(' '), uint8_t('b'), uint8_t(0), uint8_t(7), uint8_t(0), uint8_t(0),
                      uint8_t(0), uint8_t(0), uint8_t(0)})
        expected.push_back(u);
    EXPECT_EQ(bytes, expected);
}

TEST(RecordSourceTest, RefusesBadLines) {
    struct SCase {
        std::string source;
        const char* szError;
    } cases[] = {
        {"i 1\nq 3\n", "line 2: unknown keyword 'q'"},
        {"ff 1\n", "line 1: 'ff' takes 2 values"},
        {"i 1.5\n", "line 1: '1.5' is not a value of letter i"},
        {"b 256\n", "line 1: '256' is not a value of letter b"},
        {"i 99999999999\n", "line 1: '99999999999' is not a value of letter i"},
        {"f x\n", "line 1: 'x' is not a value of letter f"},
        {"header SHORT\n", "line 1: header takes one word of 8 characters"},
        {"s " + std::string(128, 'x') + "\n", "line 1: a text longer than 127 characters"},
    };
    // The number cases cover form and range: "1.5" is no integer, 256 is one past a byte, and
    // 99999999999 doesn't fit 32 bits. The text of 128 characters is one past the limit.
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(WriteRecordFile(c.source, &bytes, &error)) << c.source;
        EXPECT_EQ(error, c.szError) << c.source;
    }
}

TEST(RecordSourceTest, TheToolWritesTheDemoRoomsFiles) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "record_source_test.bqvld";
    const std::string command =
        std::string(LEVEL_TOOL_PATH) + " records \"" + DEMO_LOGIC_SOURCE + "\" \"" + out.string() + "\"";
    const int iStatus = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << command;
    std::ifstream in(out, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream source(DEMO_LOGIC_SOURCE);
    const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> expected;
    std::string error;
    // The expected bytes come from calling the writer directly on the same source, so this checks
    // that the tool passes them on unchanged; the layout itself is checked by the exact-bytes
    // test.
    ASSERT_TRUE(WriteRecordFile(text, &expected, &error)) << error;
    EXPECT_EQ(bytes, expected);
    // Guards the next line, which would read past the end of a shorter file.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "BQVLD001");
    std::filesystem::remove(out);

    // A source that can't be opened must give exit code 1, not a crash, which WIFEXITED would tell
    // apart.
    const int iBad =
        std::system((std::string(LEVEL_TOOL_PATH) + " records /no/such/source /tmp/x 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(iBad) && WEXITSTATUS(iBad) == 1);
}

}  // namespace
