// The cutscene writer: the exact layout of every field, the optional tail up to
// its last given field, the cut, and the source lines it refuses.
#include "tools/cutscene/CutsceneSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tools::cutscene::ParseCutsceneSource;
using tools::cutscene::SCutsceneSource;
using tools::cutscene::WriteCutsceneFile;

// Failures are reported without stopping, so a refused source still returns whatever bytes there
// are and the caller's own comparison runs too.
std::vector<uint8_t> Write(const std::string& text) {
    SCutsceneSource source;
    std::string error;
    EXPECT_TRUE(ParseCutsceneSource(text, &source, &error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteCutsceneFile(source, &bytes, &error)) << error;
    return bytes;
}

// Appends the little-endian bytes of a value.
template <class T>
void Put(std::vector<uint8_t>& out, T value) {
    // Copies the value as it lies in memory, so the order is little-endian only where the host is.
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

// Texts carry no length; the zero byte alone ends them, so an empty text takes one byte.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

TEST(CutsceneSourceTest, FieldsAreWrittenInFileOrderWithTheTailUpToItsLastField) {
    const std::vector<uint8_t> bytes = Write(
        "header TESTCUT1\naction Take\nnext B\nstart S.A\nend S.B\nnote n\nkeepscenario 1\nskippable 0\n"
        "origin 1 2 3\ndefaultlight 1\nactor a.bqvad 1 Guard Walk Root#Hand 7\ncamera c.bcanm\n"
        "lightfile l.bclset\nlight LampA 1 0x10\npair x y\nskipfade 1\n");
    std::vector<uint8_t> expected;
    expected.insert(expected.end(), {'T', 'E', 'S', 'T', 'C', 'U', 'T', '1'});
    for (const char* sz : {"Take", "B", "S.A", "S.B", "n"}) PutText(expected, sz);
    expected.push_back(1);
    expected.push_back(0);
    for (float f : {1.0f, 2.0f, 3.0f}) Put(expected, f);
    expected.push_back(1);
    // Lists are preceded by a 32-bit count: here one actor, later one light and one pair.
    Put<int32_t>(expected, 1);
    PutText(expected, "a.bqvad");
    expected.push_back(1);
    for (const char* sz : {"Guard", "Walk", "Root#Hand"}) PutText(expected, sz);
    // The hand-back frame, the last word of the actor line, takes four bytes, while the main flag
    // before the names takes one.
    Put<int32_t>(expected, 7);
    PutText(expected, "c.bcanm");
    PutText(expected, "l.bclset");
    Put<int32_t>(expected, 1);
    PutText(expected, "LampA");
    expected.push_back(1);
    // The mask 0x10 from the source, written as a 32-bit value.
    Put<int32_t>(expected, 16);
    Put<int32_t>(expected, 1);
    PutText(expected, "x");
    PutText(expected, "y");
    // The tail up to "skipfade": three floats at -1, music stop 1, skip fade 1.
    for (int i = 0; i < 3; ++i) Put(expected, -1.0f);
    // The source gives only "skipfade", yet the fields before it must be present for it to land at
    // its place, so they get their defaults.
    expected.push_back(1);
    expected.push_back(1);
    EXPECT_EQ(bytes, expected);

    // Without a tail the file ends at the pair count; a cut keeps its first bytes.
    const std::vector<uint8_t> bare = Write("action Take\n");
    // In order: header 8, "Take" with its zero 5, four empty texts 4, two flags 2, origin 12,
    // default light 1, actor count 4, two empty file names 2, light count 4, pair count 4. That
    // makes 46 bytes.
    EXPECT_EQ(bare.size(), 8u + 5u + 4u + 2u + 12u + 1u + 4u + 2u + 4u + 4u);
    // Ten of those 46 bytes remain: the 8-byte header and "Ta".
    EXPECT_EQ(Write("action Take\ncut 10\n").size(), 10u);
}

TEST(CutsceneSourceTest, BadLinesAndTextsAreRefused) {
    struct SCase {
        const char* szSource;
        const char* szError;
    };
    const SCase cases[] = {
        {"action\n", "line 1: needs one word"},
        {"skippable 2\n", "line 1: needs 0 or 1"},
        {"origin 1 2\n", "line 1: origin needs x, y and z"},
        {"action A\nactor a.bqvad 1 G W N\n",
         "line 2: actor needs class file, main, in-game entity, hand-back "
         "action, nodes and frame"},
        {"light L 1\n", "line 1: light needs name, casts shadows and mask"},
        {"initfactor x\n", "line 1: needs a number"},
        {"cut -1\n", "line 1: cut needs a byte count"},
        {"camera a\nfly away\n", "line 2: unknown line"},
    };
    // The whole message is compared, so a change of wording in the parser breaks this test. Line
    // numbers start at 1, as the two-line cases show.
    for (const SCase& c : cases) {
        SCutsceneSource source;
        std::string error;
        EXPECT_FALSE(ParseCutsceneSource(c.szSource, &source, &error)) << c.szSource;
        EXPECT_EQ(error, c.szError);
    }
    // The writer checks the source by itself, since a source can be filled in without the parser.
    SCutsceneSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    source.header = "SHORT";
    EXPECT_FALSE(WriteCutsceneFile(source, &bytes, &error));
    // Starting afresh restores the default header; otherwise the short one would cause the next
    // refusal and hide the text check.
    source = SCutsceneSource();
    source.action = std::string(128, 'a');
    EXPECT_FALSE(WriteCutsceneFile(source, &bytes, &error));
    // 127 characters and the closing zero make 128 bytes, the longest text accepted.
    source.action = std::string(127, 'a');
    EXPECT_TRUE(WriteCutsceneFile(source, &bytes, &error)) << error;
}

}  // namespace
