// The symbol-file writers: exact bytes from small sources, and errors naming the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gui/SymbolSource.h"

namespace {

using TBytes = std::vector<uint8_t>;

TEST(SymbolSourceTest, SymbolTablesWriteTheirCodesLittleEndianAndTheRestAsGiven) {
    struct SCase {
        const char* szSource;
        TBytes bytes;
    };
    // Codes take two bytes each, so 0x1AF becomes AF 01, while "bytes" adds single bytes after
    // them. "length" sets the final size either way: 4 bytes grow to 6 with zeros, and 6 bytes
    // shrink to 3, which cuts the second code in half.
    const SCase cases[] = {
        {"uct\ncodes 0xA0 0x1AF\n", {0xA0, 0x00, 0xAF, 0x01}},
        {"uct\ncodes 16 5\nbytes 1 0xFF\n", {0x10, 0x00, 0x05, 0x00, 0x01, 0xFF}},
        {"uct\nbytes 0x10 0\n", {0x10, 0x00}},
        {"uct # nothing\n", {}},
        {"uct\ncodes 1 2\nlength 6\n", {1, 0, 2, 0, 0, 0}},
        {"uct\ncodes 1 2\nbytes 9 9\nlength 3\n", {1, 0, 2}},
    };
    for (const SCase& c : cases) {
        TBytes bytes;
        std::string error;
        ASSERT_TRUE(tools::gui::WriteSymbolTable(c.szSource, &bytes, &error)) << c.szSource << error;
        EXPECT_EQ(bytes, c.bytes) << c.szSource;
    }
}

TEST(SymbolSourceTest, GlyphTablesHoldTheirSixSectionsBeforeTheirBytes) {
    TBytes bytes;
    std::string error;
    ASSERT_TRUE(
        tools::gui::WriteGlyphTable("glyphs\nheader 71 76\nfield 1 0x01020304\nfield 5 28\nbytes 7\n", &bytes, &error))
        << error;
    // Eight header bytes, five fields of four bytes and the one extra byte: 8 + 20 + 1 = 29.
    ASSERT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes[0], 71);
    EXPECT_EQ(bytes[1], 76);
    EXPECT_EQ(bytes[7], 0) << "the header filled with zeros";
    // Field n starts at 8 + (n - 1) * 4, so field 1 is at byte 8 and field 5 at byte 24.
    EXPECT_EQ(TBytes(bytes.begin() + 8, bytes.begin() + 12), (TBytes{4, 3, 2, 1}));
    EXPECT_EQ(TBytes(bytes.begin() + 12, bytes.begin() + 24), TBytes(12, 0)) << "fields not given are 0";
    EXPECT_EQ(TBytes(bytes.begin() + 24, bytes.end()), (TBytes{28, 0, 0, 0, 7}));
    // The sections alone take 28 bytes, so a length of 27 cuts into the last field. The vector
    // still held 29 bytes, which shows that the writer replaces its content.
    ASSERT_TRUE(tools::gui::WriteGlyphTable("glyphs\nlength 27\n", &bytes, &error)) << error;
    EXPECT_EQ(bytes.size(), 27u);
}

TEST(SymbolSourceTest, BadSourcesAreRefusedWithTheirLine) {
    struct SCase {
        bool bGlyphs;
        const char* szSource;
        const char* szError;
    };
    // Several cases sit just past a limit: 0x10000 no longer fits a 16-bit code, 256 no longer
    // fits a byte, field 6 follows the last field, and nine header bytes exceed eight.
    const SCase cases[] = {
        {false, "", "starts with 'uct'"},
        {false, "glyphs\n", "line 1: the source starts with 'uct'"},
        {false, "uct\ncodes 0x10000 1\n", "line 2: '0x10000' is no integer"},
        {false, "uct\ncodes 1\n", "line 2: codes takes"},
        {false, "uct\nbytes 256\n", "line 2: '256'"},
        {false, "uct\nlength -1\n", "line 2: '-1'"},
        {false, "uct\nfield 1 2\n", "line 2: unknown line 'field'"},
        {true, "glyphs\nfield 6 1\n", "line 2: '6'"},
        {true, "glyphs\nheader 1 2 3 4 5 6 7 8 9\n", "line 2: header takes 8 bytes at most"},
        {true, "glyphs\ncodes 1 2\n", "line 2: unknown line 'codes'"},
    };
    for (const SCase& c : cases) {
        TBytes bytes;
        std::string error;
        // Each writer has its own keywords: "field" is unknown to symbol tables and "codes" to
        // glyph tables.
        const bool bWritten = c.bGlyphs ? tools::gui::WriteGlyphTable(c.szSource, &bytes, &error)
                                        : tools::gui::WriteSymbolTable(c.szSource, &bytes, &error);
        EXPECT_FALSE(bWritten) << c.szSource;
        // Only a part of the message is looked for, so the rest of its wording may change.
        EXPECT_NE(error.find(c.szError), std::string::npos) << c.szSource << " gave " << error;
    }
}

}  // namespace
