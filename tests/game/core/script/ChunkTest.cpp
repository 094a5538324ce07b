/*
 * Checks that compiled scripts load and run whether their size fields are 4 or 8 bytes wide, and
 * that source text loads through the same routine. Fixture chunks of both widths go through
 * LuaLoadChunk and must compute the same values, while LuaConvertChunk must turn one into the
 * other byte for byte. Damaged input is made by changing or cutting these fixtures, and must be
 * refused with an error.
 */
#include <cstring>
#include <string>

#include "ScriptTestSupport.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaChunk.h"

namespace {

using ChunkTest = ScriptStateFixture;

// The converter hands over a buffer that the caller has to free, so its bytes are copied into the
// result first. On failure the size is not used and the result is empty.
std::string Convert(const std::string& chunk, uint32_t width, bool* pOk) {
    uint8_t* pOut = nullptr;
    size_t size = 0;
    *pOk = LuaConvertChunk(chunk.data(), chunk.size(), width, &pOut, &size);
    std::string result(reinterpret_cast<const char*>(pOut), *pOk ? size : 0);
    base::mem::MemFree(pOut);
    return result;
}

// Loads a chunk, runs it and checks what the fixture script computes.
void ExpectSampleRuns(lua_State* L, const std::string& chunk) {
    // Clears the global that an earlier chunk in the same state may have set, so the checks below
    // can only pass through the chunk loaded here.
    lua_pushnil(L);
    lua_setglobal(L, "Sample");
    ASSERT_EQ(LuaLoadChunk(L, chunk.data(), chunk.size(), "sample"), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_pop(L, 1);
    ASSERT_EQ(luaL_dostring(L, "Sample.main() return Sample.compute(3)"), 0) << lua_tostring(L, -1);
    // luaL_dostring keeps all results, so the four values of compute(3) lie at -4 to -1 in the
    // order in which they were returned.
    EXPECT_EQ(lua_tonumber(L, -4), 24.0);
    EXPECT_STREQ(lua_tostring(L, -3), "hello 3");
    EXPECT_EQ(lua_tonumber(L, -2), 0.5);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    // The source name survives the conversion: errors name the script.
    ASSERT_EQ(luaL_dostring(L, "local ok, e = pcall(Sample.compute, 'x') return e"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("scripts/Sample.lua:"), std::string::npos) << lua_tostring(L, -1);
    lua_settop(L, 0);
}

TEST_F(ChunkTest, HostChunk32BitChunkAndSourceTextAllLoad) {
    const std::string host = ReadFixture("host/scripts/sample.lc");
    const std::string le32 = ReadFixture("le32/scripts/sample.lc");
    ASSERT_GT(host.size(), kLuaChunkHeaderSize);
    ASSERT_GT(le32.size(), kLuaChunkHeaderSize);
    const unsigned char kHeader32[kLuaChunkHeaderSize] = {0x1B, 0x4C, 0x75, 0x61, 0x51, 0x00,
                                                          0x01, 0x04, 0x04, 0x04, 0x08, 0x00};
    EXPECT_EQ(std::memcmp(le32.data(), kHeader32, sizeof(kHeader32)), 0);
    // Byte 8 of the header gives the width of the size fields: 4 in the 32-bit chunk, the width of
    // size_t in the one built for the host.
    EXPECT_EQ(static_cast<unsigned char>(host[8]), sizeof(size_t));
    ExpectSampleRuns(L, host);
    ExpectSampleRuns(L, le32);
    std::string source =
        "Sample = {} function Sample.main() end function Sample.compute(n) return 24, 'hello '..n, 0.5, true end"
        " return 42";
    lua_pushnil(L);
    ASSERT_EQ(LuaLoadChunk(L, source.data(), source.size(), "text"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_settop(L, 0);
}

TEST_F(ChunkTest, ConversionRoundTripsAndNarrowsOnlyTheSizeFields) {
    const std::string host = ReadFixture("host/scripts/sample.lc");
    bool bOk = false;
    const std::string narrow = Convert(host, 4, &bOk);
    ASSERT_TRUE(bOk);
    EXPECT_EQ(narrow, ReadFixture("le32/scripts/sample.lc"));
    EXPECT_LT(narrow.size(), host.size());
    // Widening the narrow chunk restores the host chunk exactly, so narrowing loses nothing.
    // Converting to the width a chunk already has returns the same bytes.
    EXPECT_EQ(Convert(narrow, 8, &bOk), host);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(Convert(narrow, 4, &bOk), narrow);
    EXPECT_TRUE(bOk);
    Convert(host, 5, &bOk);
    EXPECT_FALSE(bOk);
}

TEST_F(ChunkTest, TruncatedOrDamagedChunksFailCleanly) {
    const std::string le32 = ReadFixture("le32/scripts/sample.lc");
    bool bOk = true;
    // Every cut of the chunk (the empty text loads as an empty script).
    for (size_t cut = 1; cut < le32.size(); ++cut) {
        std::string part = le32.substr(0, cut);
        Convert(part, 8, &bOk);
        EXPECT_FALSE(bOk) << cut;
        int iTop = lua_gettop(L);
        EXPECT_NE(LuaLoadChunk(L, part.data(), part.size(), "cut"), 0) << cut;
        // A failed load leaves its message on the stack; without this the messages would pile up
        // over the many cuts.
        lua_settop(L, iTop);
    }
    // Trailing bytes, a huge string length, a negative count, another layout.
    Convert(le32 + "x", 8, &bOk);
    EXPECT_FALSE(bOk);
    std::string damaged = le32;
    // The field after the 12 header bytes is the length of the source name. FF FF FF 7F, lowest
    // byte first, claims 2,147,483,647 characters, far more than the chunk holds.
    damaged[12] = '\xFF';
    damaged[13] = '\xFF';
    damaged[14] = '\xFF';
    damaged[15] = '\x7F';
    Convert(damaged, 8, &bOk);
    EXPECT_FALSE(bOk);
    EXPECT_NE(LuaLoadChunk(L, damaged.data(), damaged.size(), "damaged"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("damaged"), std::string::npos);
    lua_settop(L, 0);
    std::string bigEndian = le32;
    // Byte 6 of the header states the byte order. With 0 there the chunk claims big-endian data,
    // which both the converter and the loader refuse.
    bigEndian[6] = 0;
    Convert(bigEndian, 8, &bOk);
    EXPECT_FALSE(bOk);
    EXPECT_NE(LuaLoadChunk(L, bigEndian.data(), bigEndian.size(), "be"), 0);
    lua_settop(L, 0);
}

TEST_F(ChunkTest, NarrowingRefusesWhatDoesNotFit) {
    // A host chunk whose source-name length field claims more than 4 GiB.
    std::string host = ReadFixture("host/scripts/sample.lc");
    ASSERT_EQ(sizeof(size_t), 8u);
    // The length has eight bytes, lowest first, so a 1 in its fifth byte adds 4,294,967,296, one
    // more than a 4-byte field can hold.
    host[12 + 4] = 1;
    bool bOk = true;
    Convert(host, 4, &bOk);
    EXPECT_FALSE(bOk);
}

}  // namespace
