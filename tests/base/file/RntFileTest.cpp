// The memory stream: growth, cursor, Seek, lines, and the format-string records.
#include "base/file/RntFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using base::file::CRntFile;

namespace {

// Copies from the start of the stream, wherever the cursor is. A stream without data has a null
// pointer and gives an empty vector; otherwise uSize must not exceed the stream's size.
std::vector<uint8_t> Bytes(const CRntFile& f, uint32_t uSize) {
    const uint8_t* p = f.GetData();
    return p != nullptr ? std::vector<uint8_t>(p, p + uSize) : std::vector<uint8_t>();
}

std::vector<uint8_t> Content(CRntFile& f) { return Bytes(f, f.GetSize()); }

// The text takes 3 characters and a zero, the "b" field one byte and the float four. The arguments
// arrive as int and double and are narrowed on writing: 0.5 is stored as 00 00 00 3F.
TEST(RntFileFormat, SbfWritesNineBytesAndReadsBack) {
    CRntFile f(4);
    EXPECT_EQ(9u, f.WriteFormat("sbf", "abc", 1, 0.5));
    EXPECT_EQ((std::vector<uint8_t>{0x61, 0x62, 0x63, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3F}), Content(f));
    char acText[CRntFile::kTextFieldSize] = {};
    uint8_t uByte = 0;
    float fValue = 0.0f;
    EXPECT_EQ(9u, f.ReadFormatFromStart("sbf", acText, &uByte, &fValue));
    EXPECT_STREQ("abc", acText);
    EXPECT_EQ(1, uByte);
    EXPECT_EQ(0.5f, fValue);
}

// In "itsd" the letters t and d are skipped, so "a" still reaches the s. If t used up an argument,
// the s would take the wrong one. The result is 4 bytes for the int and 2 for the text.
TEST(RntFileFormat, UnknownLettersTakeNoArgument) {
    struct {
        const char* format;
        uint32_t uExpected;
    } cases[] = {{"is", 6}, {"itsd", 6}, {"dx", 0}};
    for (const auto& c : cases) {
        CRntFile f(4);
        if (std::strcmp(c.format, "dx") == 0) {
            EXPECT_EQ(0u, f.WriteFormatUnchecked(c.format)) << c.format;
            EXPECT_EQ(0u, f.GetSize());
            continue;
        }
        EXPECT_EQ(c.uExpected, f.WriteFormatUnchecked(c.format, 7, "a")) << c.format;
        EXPECT_EQ((std::vector<uint8_t>{0x07, 0, 0, 0, 0x61, 0}), Content(f)) << c.format;
    }
}

TEST(RntFileFormat, VectorReadsBackAsThreeFloatsAndCopies) {
    const float afIn[3] = {1.5f, -2.0f, 3.25f};
    CRntFile f(4);
    // A vector is stored as three plain floats in a row, which is why "fff" can read it back.
    EXPECT_EQ(12u, f.WriteFormat("v", afIn));
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(12u, f.ReadFormatFromStart("fff", &x, &y, &z));
    EXPECT_EQ(afIn[0], x);
    EXPECT_EQ(afIn[1], y);
    EXPECT_EQ(afIn[2], z);

    // A copied record reads back the same, o fields pointer-sized.
    CRntFile source(4);
    int iObject = 0;
    uint32_t uWritten = source.WriteFormat("sibfvo", "name", -9, 200, 0.25, afIn, &iObject);
    EXPECT_EQ(5u + 4 + 1 + 4 + 12 + CRntFile::kObjectRefSize, uWritten);
    // Writing left the cursor at the end, and CopyFormat reads from the cursor, so the source has
    // to be rewound first.
    source.Seek(0, 0);
    CRntFile copy(4);
    EXPECT_EQ(uWritten, source.CopyFormat(copy, "sibfvo"));
    char acText[CRntFile::kTextFieldSize] = {};
    int32_t iValue = 0;
    uint8_t uByte = 0;
    float fValue = 0, afOut[3] = {};
    void* pObject = nullptr;
    EXPECT_EQ(uWritten, copy.ReadFormatFromStart("sibfvo", acText, &iValue, &uByte, &fValue, afOut, &pObject));
    EXPECT_STREQ("name", acText);
    EXPECT_EQ(-9, iValue);
    EXPECT_EQ(200, uByte);
    EXPECT_EQ(0.25f, fValue);
    EXPECT_EQ(0, std::memcmp(afIn, afOut, sizeof(afIn)));
    // An o field stores the pointer itself and not the object behind it, so the value has meaning
    // only while that object lives in this process.
    EXPECT_EQ(&iObject, pObject);
}

TEST(RntFileFormat, LongTextIsCutSoThatItReadsBack) {
    std::string longText(300, 'x');
    CRntFile f(4);
    // The text is cut to 127 characters plus a zero, 128 bytes, and the int adds 4. Uncut, it
    // would overrun the reader's text field and the int would be read from the wrong place.
    EXPECT_EQ(132u, f.WriteFormat("si", longText.c_str(), 42));
    char acText[CRntFile::kTextFieldSize];
    int32_t iValue = 0;
    EXPECT_EQ(132u, f.ReadFormatFromStart("si", acText, &iValue));
    EXPECT_EQ(std::string(127, 'x'), acText);
    EXPECT_EQ(42, iValue);
}

TEST(RntFileFormat, OptionalTrailingFieldsKeepTheCallersValues) {
    CRntFile f(4);
    f.WriteFormat("i", 5);
    int32_t iFirst = 0, iSecond = 77;
    char acText[CRntFile::kTextFieldSize] = "keep";
    float afVector[3] = {1, 2, 3};
    // The int uses up all 4 bytes. The s and v fields then find nothing and leave their targets
    // alone; the text is not even set to empty.
    EXPECT_EQ(4u, f.ReadFormatFromStart("isv", &iFirst, acText, afVector));
    EXPECT_EQ(5, iFirst);
    EXPECT_STREQ("keep", acText);
    EXPECT_EQ(3.0f, afVector[2]);
    EXPECT_EQ(0u, f.ReadFormat("i", &iSecond));
    EXPECT_EQ(77, iSecond);
}

TEST(RntFileFormat, UnterminatedTextsStayInsideTheTarget) {
    // 200 bytes without a NUL: the reader takes 128 and terminates inside the target.
    CRntFile f(4);
    std::vector<char> raw(200, 'y');
    f.WriteBytes(raw.data(), 200);
    f.Seek(0, 0);
    char acText[CRntFile::kTextFieldSize + 8];
    std::memset(acText, '#', sizeof(acText));
    // All 128 bytes count as read, but the last one gives way to the terminator, so 127 letters
    // remain. The marker at index 128 shows that nothing was written past the field.
    EXPECT_EQ(128u, f.ReadString(acText));
    EXPECT_EQ(std::string(127, 'y'), acText);
    EXPECT_EQ('#', acText[128]);
    // The data ends inside a text: what was there, terminated.
    CRntFile g(4);
    g.WriteBytes("ab", 2);
    char acShort[CRntFile::kTextFieldSize];
    std::memset(acShort, '#', sizeof(acShort));
    EXPECT_EQ(2u, g.ReadFormatFromStart("s", acShort));
    EXPECT_STREQ("ab", acShort);
}

TEST(RntFileFormat, SwapFlagReversesIntsAndFloatsButNotVectors) {
    CRntFile f(4);
    float afIn[3] = {1, 2, 3};
    f.WriteFormat("iv", 0x01020304, afIn);
    // The flag is set after the write, so the stored bytes are in normal order and the swap
    // happens on reading.
    f.SetSwapEndian(true);
    int32_t iValue = 0;
    float afOut[3];
    EXPECT_EQ(16u, f.ReadFormatFromStart("iv", &iValue, afOut));
    EXPECT_EQ(0x04030201, iValue);
    EXPECT_EQ(0, std::memcmp(afIn, afOut, sizeof(afIn)));
    uint16_t au[2] = {0x0102, 0x0304};
    CRntFile::SwapEndian(au, 2, 2);
    EXPECT_EQ(0x0201, au[0]);
    EXPECT_EQ(0x0403, au[1]);
    uint8_t ab[3] = {1, 2, 3};
    // The count comes before the element size: three elements of one byte each, which have nothing
    // to swap.
    CRntFile::SwapEndian(ab, 3, 1);
    EXPECT_EQ(1, ab[0]);
}

TEST(RntFileStream, GrowthIsExactAndByTheWholeRequest) {
    CRntFile f(4);
    EXPECT_EQ(6u, f.WriteBytes("abcdef", 6));
    EXPECT_EQ(6u, f.GetSize());
    ASSERT_TRUE(f.Seek(4, 0));
    // Two bytes are left after the cursor, too few for four. The stream grows by the full four and
    // not by the missing two, from 6 to 10, which leaves two zero bytes behind the text.
    EXPECT_EQ(4u, f.WriteBytes("WXYZ", 4));
    EXPECT_EQ(10u, f.GetSize());
    EXPECT_EQ(8u, f.GetCursor());
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c', 'd', 'W', 'X', 'Y', 'Z', 0, 0}), Content(f));
    // From cursor 8 three bytes don't fit into 10, so the size grows by three again. Only the low
    // byte of the value is used, 0xFF from 0x1FF.
    EXPECT_EQ(3u, f.Fill(0x1FF, 3));
    EXPECT_EQ(13u, f.GetSize());
    EXPECT_EQ(0xFF, f.GetData()[10]);
}

TEST(RntFileStream, SeekRules) {
    CRntFile empty(4);
    // A position must lie below the size to be valid, so even 0 fails on an empty stream.
    EXPECT_FALSE(empty.Seek(0, 0));
    EXPECT_EQ(0u, empty.GetCursor());

    CRntFile f(4);
    f.WriteBytes("0123456789", 10);
    // Origin 0 counts from the start, 1 from the cursor, and 2 goes to the last byte here despite
    // the offset of 99. A target outside the data fails and puts the cursor at the size, 10, even
    // when it is negative. An unknown origin fails and leaves the cursor alone.
    struct {
        int32_t iStart, iOffset;
        int iOrigin;
        bool bResult;
        uint32_t uCursor;
    } cases[] = {
        {0, 3, 0, true, 3},  {0, 10, 0, false, 10}, {0, -1, 1, false, 10}, {5, 2, 1, true, 7},
        {5, 99, 2, true, 9}, {5, 0, 3, false, 5},   {4, -4, 1, true, 0},   {0, -1, 0, false, 10},
    };
    for (const auto& c : cases) {
        f.Seek(c.iStart, 0);
        EXPECT_EQ(c.bResult, f.Seek(c.iOffset, c.iOrigin)) << c.iOffset << " from " << c.iOrigin;
        EXPECT_EQ(c.uCursor, f.GetCursor()) << c.iOffset << " from " << c.iOrigin;
    }
    // Seeking to the size fails but leaves the cursor where the next write appends.
    f.Seek(10, 0);
    f.WriteBytes("!", 1);
    EXPECT_EQ(11u, f.GetSize());
    EXPECT_EQ('!', f.GetData()[10]);
}

TEST(RntFileStream, ShortReadsAndReadsAtTheEnd) {
    CRntFile f(4);
    f.WriteBytes("abcdefgh", 8);
    f.Seek(2, 0);
    uint8_t au[12];
    std::memset(au, 0xEE, sizeof(au));
    // Twelve bytes are asked for and six are left. The result counts bytes and not whole elements,
    // and the rest of the target stays untouched.
    EXPECT_EQ(6u, f.Read(au, 4, 3));
    EXPECT_EQ(8u, f.GetCursor());
    EXPECT_EQ('c', au[0]);
    EXPECT_EQ(0xEE, au[6]);
    EXPECT_EQ(0u, f.Read(au, 1, 1));
    CRntFile empty(4);
    EXPECT_EQ(0u, empty.ReadBytes(au, 1));
}

TEST(RntFileStream, EraseCutsToWhatFollowsTheCursor) {
    CRntFile f(4);
    f.WriteBytes("abcdef", 6);
    f.Seek(2, 0);
    // Removes "cd" and closes the gap, with the cursor staying at 2. A count past the end, like
    // the 100 below, is cut to what is left.
    f.Erase(2);
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'e', 'f'}), Content(f));
    EXPECT_EQ(2u, f.GetCursor());
    f.Erase(100);
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b'}), Content(f));
    f.Seek(0, 0);
    f.Erase(2);
    // Erasing the last bytes releases the storage, so the data pointer is null and not a pointer
    // to an empty block.
    EXPECT_EQ(nullptr, f.GetData());
    EXPECT_EQ(0u, f.GetSize());
}

TEST(RntFileStream, ReadLine) {
    CRntFile f(4);
    f.WriteBytes("ab\r\ncd", 6);
    f.Seek(0, 0);
    char acLine[CRntFile::kLineSize];
    // CR LF is read as one line end and stored as a single "\n". The last line has no line end in
    // the data and gets none; after it ReadLine returns false and empties the target.
    ASSERT_TRUE(f.ReadLine(acLine));
    EXPECT_STREQ("ab\n", acLine);
    ASSERT_TRUE(f.ReadLine(acLine));
    EXPECT_STREQ("cd", acLine);
    EXPECT_FALSE(f.ReadLine(acLine));
    EXPECT_STREQ("", acLine);

    // A lone CR ends a line without swallowing the next byte; a CR at the very end stops there.
    CRntFile g(4);
    g.WriteBytes("x\ry\n\r", 5);
    g.Seek(0, 0);
    ASSERT_TRUE(g.ReadLine(acLine));
    EXPECT_STREQ("x\n", acLine);
    ASSERT_TRUE(g.ReadLine(acLine));
    EXPECT_STREQ("y\n", acLine);
    ASSERT_TRUE(g.ReadLine(acLine));
    EXPECT_STREQ("\n", acLine);
    EXPECT_EQ(5u, g.GetCursor());

    // Longer than 255 bytes: the rest is the next line.
    CRntFile h(4);
    std::string text(300, 'k');
    h.WriteBytes(text.data(), 300);
    h.Seek(0, 0);
    ASSERT_TRUE(h.ReadLine(acLine));
    // The line buffer takes 255 characters and the terminator. The 45 left over follow without any
    // "\n" to mark the split.
    EXPECT_EQ(255u, std::strlen(acLine));
    ASSERT_TRUE(h.ReadLine(acLine));
    EXPECT_EQ(45u, std::strlen(acLine));
}

TEST(RntFileStream, CopiesAndAssignment) {
    CRntFile f(22);
    f.WriteBytes("hello", 5);
    CRntFile copy(f);
    EXPECT_EQ(Content(f), Content(copy));
    // The cursor of f stands at 5, but a copy starts at 0 and has a buffer of its own.
    EXPECT_EQ(0u, copy.GetCursor());
    EXPECT_NE(f.GetData(), copy.GetData());

    CRntFile target(4);
    target.SetSwapEndian(true);
    target.WriteBytes("xy", 2);
    target = f;
    EXPECT_EQ(Content(f), Content(target));
    EXPECT_EQ(0u, target.GetCursor());
    // Assignment replaces the data and the cursor but keeps the target's own swap flag.
    EXPECT_TRUE(target.GetSwapEndian());

    const uint8_t* pBefore = target.GetData();
    CRntFile& self = target;
    // Self-assignment must leave the buffer in place, since releasing it first would destroy the
    // data to be copied.
    target = self;
    EXPECT_EQ(pBefore, target.GetData());
    EXPECT_EQ(5u, target.GetSize());

    CRntFile empty(4);
    // Assigning an empty stream drops the old data instead of keeping it.
    target = empty;
    EXPECT_EQ(nullptr, target.GetData());
    EXPECT_EQ(0u, target.GetSize());
}

}  // namespace
