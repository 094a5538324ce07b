// The render-file writer: offsets, lists, texts and curves; the texture and
// shader-pack layouts; the readable source and its errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/common/LittleEndian.h"
#include "tools/render/RenderFileWriter.h"
#include "tools/render/RenderSource.h"

using namespace tools::render;
using tools::GetWord;

namespace {

// Checks the render-file writer from the bottom up: first the pieces it appends, then whole
// textures and shader packs built from readable text. Pieces are added in sequence, and the offset
// returned for one is stored in another with PutWord, so a file is a web of offsets from its
// start. The tests walk those offsets with GetWord, FloatAt and TextAt and compare what they
// reach. Offset 0 stands for nothing, which works because the file's tag occupies that place.
float FloatAt(const std::vector<uint8_t>& bytes, size_t at) {
    const uint32_t uBits = GetWord(bytes, at);
    float f = 0.0f;
    std::memcpy(&f, &uBits, sizeof(f));
    return f;
}

// Reads up to the first zero byte, so it may be used only where a terminated text is stored.
std::string TextAt(const std::vector<uint8_t>& bytes, size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at));
}

TEST(RenderFileWriter, PiecesAreAlignedAndReferencedByOffset) {
    // Eight bytes of tag and a zero word come first, then the 4 root bytes asked for, which makes
    // 12.
    CRenderFileWriter writer("QLTG", 4);
    EXPECT_EQ(writer.GetSize(), 12u);
    const uint32_t uText = writer.AddText("Lamp");
    EXPECT_EQ(uText, 12u);
    const uint32_t uRecord = writer.Reserve(8);
    EXPECT_EQ(uRecord, 20u);  // after "Lamp\0", at the next word
    writer.PutWord(uRecord, uText);
    // Elements are stored as plain numbers: 99 is no valid piece, and the writer neither checks
    // nor changes it.
    const uint32_t uList = writer.AddList({uRecord, uText, 99});
    writer.PutWord(8, uList);
    EXPECT_EQ(writer.AddList({}), 0u);
    EXPECT_EQ(writer.AddBytes(nullptr, 0), 0u);
    const std::vector<uint8_t>& bytes = writer.GetBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QLTG");
    EXPECT_EQ(GetWord(bytes, 4), 0u);
    // Nodes of (element, next), the last next 0.
    std::vector<uint32_t> elements;
    // The next word of the last node is 0, which ends the walk; an empty list has 0 as its head
    // and ends it at once.
    for (uint32_t uNode = GetWord(bytes, 8); uNode != 0; uNode = GetWord(bytes, uNode + 4)) {
        elements.push_back(GetWord(bytes, uNode));
    }
    EXPECT_EQ(elements, (std::vector<uint32_t>{uRecord, uText, 99}));
    EXPECT_EQ(TextAt(bytes, GetWord(bytes, uRecord)), "Lamp");
}

// A curve has a 24-byte head with count, stride, format, start time, value before the first key,
// and the offset of the keys. In a stored key the value comes last, after the time and any extra
// floats, whereas the source structure has it second.
TEST(RenderFileWriter, CurvesInEachKeyFormat) {
    struct SCase {
        uint32_t uFormat;
        uint32_t uStride;
        std::vector<float> key1;  // the second key's stored floats
    };
    for (const SCase& c :
         {SCase{0, 8, {2.0f, 5.0f}}, SCase{1, 12, {2.0f, 0.5f, 5.0f}}, SCase{2, 16, {2.0f, 0.5f, -0.5f, 5.0f}}}) {
        SCOPED_TRACE(c.uFormat);
        CRenderFileWriter writer("QPSY", 0);
        SCurveSource curve;
        curve.uFormat = c.uFormat;
        curve.fValueBefore = -1.0f;
        // The extra floats of the second key differ in sign, so format 2 would reveal them
        // swapped, and format 1 shows that it keeps the first.
        curve.keys = {{1.0f, 3.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.5f, -0.5f}};
        const uint32_t uAt = writer.AddCurve(curve);
        const std::vector<uint8_t>& bytes = writer.GetBytes();
        EXPECT_EQ(GetWord(bytes, uAt), 2u);
        EXPECT_EQ(GetWord(bytes, uAt + 4), c.uStride);
        EXPECT_EQ(GetWord(bytes, uAt + 8), c.uFormat);
        EXPECT_EQ(FloatAt(bytes, uAt + 12), 1.0f);  // start time: the first key's
        EXPECT_EQ(FloatAt(bytes, uAt + 16), -1.0f);
        const uint32_t uKeys = GetWord(bytes, uAt + 20);
        // Keys are the last piece written, so the file must end exactly two strides after their
        // start.
        EXPECT_EQ(bytes.size(), uKeys + 2 * c.uStride);
        for (size_t i = 0; i < c.key1.size(); ++i) EXPECT_EQ(FloatAt(bytes, uKeys + c.uStride + 4 * i), c.key1[i]);
    }
    // No keys: no key reference; a wide stride leaves room between keys.
    CRenderFileWriter writer("QPSY", 0);
    SCurveSource constant;
    constant.fValueBefore = 4.0f;
    const uint32_t uAt = writer.AddCurve(constant);
    EXPECT_EQ(GetWord(writer.GetBytes(), uAt), 0u);
    EXPECT_EQ(GetWord(writer.GetBytes(), uAt + 20), 0u);
    SCurveSource wide;
    // A stride of 24 is wider than the largest key, 16 bytes. The last key is padded as well, so
    // three keys take 72 bytes.
    wide.uStride = 24;
    wide.keys.resize(3);
    const uint32_t uWide = writer.AddCurve(wide);
    EXPECT_EQ(writer.GetSize(), GetWord(writer.GetBytes(), uWide + 20) + 3 * 24);
}

TEST(RenderSource, TextureSourceGivesItsLayout) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildRenderFile(R"(texture   # a comment
name Mage/cape
value 0x10
format 1 2
size 2 1
level
FF000080 00FF00FF
level
1020307F
)",
                                bytes, error))
        << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QTXT");
    const std::vector<uint32_t> header = {GetWord(bytes, 4), GetWord(bytes, 8), GetWord(bytes, 12), GetWord(bytes, 16),
                                          GetWord(bytes, 20)};
    // Both format numbers share one word, the second in the upper half; the final 2 is the number
    // of levels counted from the text.
    EXPECT_EQ(header, (std::vector<uint32_t>{0x10, 1u | (2u << 16), 2, 1, 2}));
    EXPECT_EQ(TextAt(bytes, GetWord(bytes, 24)), "Mage/cape");
    // Level sizes follow from the dimensions, at four bytes a pixel: 2 x 1 gives 8, and the next
    // level, 1 x 1, gives 4.
    EXPECT_EQ(GetWord(bytes, 32), 8u);
    EXPECT_EQ(GetWord(bytes, 36), 4u);
    // A8R8G8B8 in memory: blue, green, red, alpha.
    const uint32_t uPixels = GetWord(bytes, 28);
    const std::vector<uint8_t> pixels(bytes.begin() + uPixels, bytes.begin() + uPixels + 12);
    // The text has red first, so FF000080 is stored as 00 00 FF 80. The levels follow each other
    // without a gap.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0xFF, 0x80, 0, 0xFF, 0, 0xFF, 0x30, 0x20, 0x10, 0x7F}));
    EXPECT_EQ(bytes.size(), uPixels + 12u);
    // The same source gives the same bytes.
    std::vector<uint8_t> again;
    // The value is written as 16 instead of 0x10 and the comment is gone; neither may affect the
    // file.
    ASSERT_TRUE(BuildRenderFile(R"(texture
name Mage/cape
value 16
format 1 2
size 2 1
level
FF000080 00FF00FF
level
1020307F
)",
                                again, error));
    EXPECT_EQ(again, bytes);
}

TEST(RenderSource, Dxt1BlocksFromTheirTwoColours) {
    // Left half red, right half blue: red is colour 0 (the larger), blue colour 1.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16; ++i) {
        const bool bRed = i % 4 < 2;
        rgba.insert(rgba.end(), {uint8_t(bRed ? 255 : 0), 0, uint8_t(bRed ? 0 : 255), 255});
    }
    std::vector<uint8_t> block;
    std::string error;
    ASSERT_TRUE(EncodeTextureLevel(kTextureDxt1, 4, 4, rgba, block, error)) << error;
    // Colours are 5-6-5 words, low byte first: red F800 is 00 F8 and blue 001F is 1F 00. Indices
    // take two bits a pixel, the leftmost lowest, so a row of 0 0 1 1 is binary 01010000, or 0x50.
    // In DXT1 the larger colour must come first to select the mode with four opaque colours.
    EXPECT_EQ(block, (std::vector<uint8_t>{0x00, 0xF8, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50}));
    // One colour: both ends equal, every index 0.
    std::vector<uint8_t> solid;
    for (int i = 0; i < 16; ++i) solid.insert(solid.end(), {255, 255, 255, 255});
    ASSERT_TRUE(EncodeTextureLevel(kTextureDxt1, 4, 4, solid, block, error));
    // The same vector is passed again, so the encoder must replace its contents, not append to
    // them.
    EXPECT_EQ(block, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    // A 2x2 level still makes one block.
    ASSERT_TRUE(EncodeTextureLevel(kTextureDxt1, 2, 2, std::vector<uint8_t>(16, 255), block, error));
    EXPECT_EQ(block.size(), 8u);
}

// Programs are found through the list at 8, selections through the one at 12, and the default
// program through a direct offset at 16. Selections and the default name programs by index in the
// text and by record offset in the file.
TEST(RenderSource, ShaderPackSourceGivesItsLayout) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildRenderFile(R"(shaderpack
program
vertex 01 02 03 04
pixel 05 06 07 08
program
vertex 0A 0B 0C 0D
select 0 0 1
select 0x10 30 0
default 1
constant 0 WorldViewProj 1000
constant 1 Tint 3
constant 2 Extra 5
)",
                                bytes, error))
        << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QSHD");
    std::vector<uint32_t> programs;
    for (uint32_t uNode = GetWord(bytes, 8); uNode != 0; uNode = GetWord(bytes, uNode + 4)) {
        programs.push_back(GetWord(bytes, uNode));
    }
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(GetWord(bytes, programs[0] + 8), 4u);
    EXPECT_EQ(bytes[GetWord(bytes, programs[0] + 12)], 0x01);
    EXPECT_EQ(bytes[GetWord(bytes, programs[0] + 20)], 0x05);
    // A program without pixel code has both a size and an offset of 0.
    EXPECT_EQ(GetWord(bytes, programs[1] + 16), 0u);
    EXPECT_EQ(GetWord(bytes, programs[1] + 20), 0u);  // no pixel code
    EXPECT_EQ(GetWord(bytes, 16), programs[1]);
    // The word after the first node's element leads to the second node, so this reaches the second
    // "select" line.
    const uint32_t uSecond = GetWord(bytes, GetWord(bytes, 12) + 4);
    const uint32_t uSelection = GetWord(bytes, uSecond);
    EXPECT_EQ(GetWord(bytes, uSelection), 0x10u);
    // The second number is hexadecimal even without a prefix, so 30 means 48.
    EXPECT_EQ(GetWord(bytes, uSelection + 4), 0x30u);  // hexadecimal
    EXPECT_EQ(GetWord(bytes, uSelection + 8), programs[0]);
    // Lists at 20, 24, 28: kinds 2, 0, 1.
    const std::pair<uint32_t, std::string> lists[] = {{20, "Extra"}, {24, "WorldViewProj"}, {28, "Tint"}};
    for (const auto& [uAt, name] : lists) {
        // Each list holds one constant here, so the first node's element is the record, and its
        // first word leads to the name.
        const uint32_t uConstant = GetWord(bytes, GetWord(bytes, uAt));
        EXPECT_EQ(TextAt(bytes, GetWord(bytes, uConstant)), name);
    }
}

TEST(RenderSource, ErrorsNameTheLine) {
    struct SCase {
        const char* szSource;
        const char* szError;
    };
    // Errors in the text carry a line, while those found when encoding pixels carry a level. Code
    // bytes are hexadecimal, so "100" is 256 and does not fit in a byte. An empty text is reported
    // as an unknown kind.
    for (const SCase& c : {
             SCase{"texture\nsize 4\n", "line 2: 'size' takes 2 values"},
             SCase{"texture\nformat 1 x\n", "line 2: bad number 'x'"},
             SCase{"texture\nsize 1 1\nlevel\nFF00FF\n", "line 4: bad pixel 'FF00FF' (RRGGBBAA)"},
             SCase{"texture\nformat 1 2\nsize 2 2\nlevel\nFF0000FF\n", "level 0: a level of 2x2 needs 4 pixels, got 1"},
             SCase{"texture\nformat 9 9\nsize 1 1\nlevel\nFF0000FF\n", "level 0: no pixel encoder"},
             SCase{"texture\nbogus 1\n", "line 2: unknown word 'bogus'"},
             SCase{"shaderpack\nvertex 00\n", "line 2: 'vertex' before any 'program'"},
             SCase{"shaderpack\nconstant 3 A 1\n", "line 2: constant kinds are 0, 1 and 2"},
             SCase{"shaderpack\nprogram\nvertex 100\n", "line 3: bad number '100'"},
             SCase{"bogus\n", "unknown render-file kind 'bogus'"},
             SCase{"", "unknown render-file kind ''"},
         }) {
        SCOPED_TRACE(c.szSource);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildRenderFile(c.szSource, bytes, error));
        // Only the beginning of the message is compared, so a longer explanation may follow it.
        EXPECT_EQ(error.rfind(c.szError, 0), 0u) << error;
    }
}

}  // namespace
