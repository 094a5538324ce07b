// The shader assembler: its constant table read back by MojoShader, the
// ps_3_0 declaration mend, errors, and the build-time outputs.
#include <gtest/gtest.h>
#include <mojoshader.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/shader/ShaderAssembler.h"

namespace {

using tools::shader::AssembleShader;

// The tests assemble small sources with AssembleShader and look at the result from two sides: the
// raw 32-bit tokens, and what MojoShader reports after translating the same bytes to GLSL. Tokens
// and Parse supply these two views, and FindSymbol picks one constant out of the parsed table by
// name. Parse data belongs to the test that asked for it and is released at its end, so symbols
// and strings inside it are used before that. Two further tests cover rejected sources, with their
// messages, and compare files made by the build with a fresh assembly.
std::vector<uint32_t> Tokens(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> tokens(bytes.size() / 4);
    // Copying avoids reading the byte buffer through a misaligned or wrongly typed pointer. The
    // tokens take the host's byte order, and a tail shorter than four bytes is dropped: 10 bytes
    // give 2 tokens.
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}

const MOJOSHADER_parseData* Parse(const std::vector<uint8_t>& bytes) {
    // No swizzles, sampler maps or allocator callbacks are passed, so MojoShader uses its default
    // allocation. The result must go back through MOJOSHADER_freeParseData.
    return MOJOSHADER_parse("glsl", "main", bytes.data(), static_cast<unsigned>(bytes.size()), nullptr, 0, nullptr, 0,
                            nullptr, nullptr, nullptr);
}

// The returned pointer refers into pData's own symbol array and dies with it. An unknown name
// gives null, which callers assert on before reading fields.
const MOJOSHADER_symbol* FindSymbol(const MOJOSHADER_parseData* pData, const char* szName) {
    for (int i = 0; i < pData->symbol_count; ++i)
        if (std::strcmp(pData->symbols[i].name, szName) == 0) return &pData->symbols[i];
    return nullptr;
}

// The float registers follow each other without gaps: Bones fills c4 to c7, Skin c8 to c10,
// Palette c11 to c18, Lights c19 to c22 (two elements of two registers), then Scale c23. Changing
// a type or array size here shifts what the expected table must say.
const char* const kVertexSource = R"(vs_2_0
// @struct Light float4 Position; float4 Colour
// @const float4x4 WorldViewProj c0
// @const row_major float4x3 Bones c4
// @const float4x3 Skin c8
// @const float4 Palette[8] c11
// @const Light Lights[2] c19
// @const float Scale c23
// @const bool UseFog b0
// @const int4 Loop i0
dcl_position v0
m4x4 oPos, v0, c0
mov oD0, c11
)";

TEST(ShaderAssembler, ConstantTableReadsBackAsTheDeclaredSymbols) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(AssembleShader(kVertexSource, bytes, error)) << error;
    const std::vector<uint32_t> tokens = Tokens(bytes);
    ASSERT_GE(tokens.size(), 3u);
    // This is the vs_2_0 version token: 0xFFFE marks a vertex shader, 02 and 00 are major and
    // minor version.
    EXPECT_EQ(tokens[0], 0xFFFE0200u);
    // The low half 0xFFFE is the comment opcode; the constant table travels inside a comment, and
    // the upper bits, masked off here, carry its length.
    EXPECT_EQ(tokens[1] & 0xFFFFu, 0xFFFEu);
    EXPECT_EQ(tokens[2], 0x42415443u);  // "CTAB" right after the version
    // 0x0000FFFF is the end token that closes a shader's token stream.
    EXPECT_EQ(tokens.back(), 0x0000FFFFu);

    const MOJOSHADER_parseData* pData = Parse(bytes);
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not touched
    // while the error list is empty.
    ASSERT_EQ(pData->error_count, 0) << pData->errors[0].error;
    struct SCase {
        const char* szName;
        MOJOSHADER_symbolRegisterSet eSet;
        unsigned uIndex;
        unsigned uCount;
        MOJOSHADER_symbolClass eClass;
        unsigned uRows;
        unsigned uColumns;
        unsigned uElements;
    };
    // Register counts depend on the matrix layout: a float4x3 has 4 rows and 3 columns, so
    // row-major Bones needs 4 registers and column-major Skin needs 3.
    const SCase cases[] = {
        {"WorldViewProj", MOJOSHADER_SYMREGSET_FLOAT4, 0, 4, MOJOSHADER_SYMCLASS_MATRIX_COLUMNS, 4, 4, 1},
        {"Bones", MOJOSHADER_SYMREGSET_FLOAT4, 4, 4, MOJOSHADER_SYMCLASS_MATRIX_ROWS, 4, 3, 1},
        {"Skin", MOJOSHADER_SYMREGSET_FLOAT4, 8, 3, MOJOSHADER_SYMCLASS_MATRIX_COLUMNS, 4, 3, 1},
        {"Palette", MOJOSHADER_SYMREGSET_FLOAT4, 11, 8, MOJOSHADER_SYMCLASS_VECTOR, 1, 4, 8},
        {"Lights", MOJOSHADER_SYMREGSET_FLOAT4, 19, 4, MOJOSHADER_SYMCLASS_STRUCT, 1, 1, 2},
        {"Scale", MOJOSHADER_SYMREGSET_FLOAT4, 23, 1, MOJOSHADER_SYMCLASS_SCALAR, 1, 1, 1},
        {"UseFog", MOJOSHADER_SYMREGSET_BOOL, 0, 1, MOJOSHADER_SYMCLASS_SCALAR, 1, 1, 1},
        {"Loop", MOJOSHADER_SYMREGSET_INT4, 0, 1, MOJOSHADER_SYMCLASS_VECTOR, 1, 4, 1},
    };
    // The loop below looks up expected names only, so this count is what catches a surplus symbol.
    EXPECT_EQ(pData->symbol_count, static_cast<int>(std::size(cases)));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const MOJOSHADER_symbol* pSymbol = FindSymbol(pData, c.szName);
        ASSERT_NE(pSymbol, nullptr);
        EXPECT_EQ(pSymbol->register_set, c.eSet);
        EXPECT_EQ(pSymbol->register_index, c.uIndex);
        EXPECT_EQ(pSymbol->register_count, c.uCount);
        EXPECT_EQ(pSymbol->info.parameter_class, c.eClass);
        EXPECT_EQ(pSymbol->info.rows, c.uRows);
        EXPECT_EQ(pSymbol->info.columns, c.uColumns);
        EXPECT_EQ(pSymbol->info.elements, c.uElements);
    }
    const MOJOSHADER_symbol* pLights = FindSymbol(pData, "Lights");
    ASSERT_NE(pLights, nullptr);
    // This is an assertion rather than an expectation because the following lines index both
    // members.
    ASSERT_EQ(pLights->info.member_count, 2u);
    EXPECT_STREQ(pLights->info.members[0].name, "Position");
    EXPECT_STREQ(pLights->info.members[1].name, "Colour");
    EXPECT_EQ(pLights->info.members[1].info.columns, 4u);
    MOJOSHADER_freeParseData(pData);
}

TEST(ShaderAssembler, SourceWithoutDeclarationsGetsAnEmptyTable) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(AssembleShader("ps_2_0\nmov oC0, c0\n", bytes, error)) << error;
    const std::vector<uint32_t> tokens = Tokens(bytes);
    ASSERT_GE(tokens.size(), 3u);
    // The table must be present even with nothing declared, which the symbol count of zero alone
    // would not show.
    EXPECT_EQ(tokens[2], 0x42415443u);
    const MOJOSHADER_parseData* pData = Parse(bytes);
    EXPECT_EQ(pData->error_count, 0);
    EXPECT_EQ(pData->symbol_count, 0);
    MOJOSHADER_freeParseData(pData);
}

TEST(ShaderAssembler, PixelShader30InputsKeepTheirUsages) {
    // The first input is declared with a partial mask, v0.xy, and the second with none, so both
    // forms pass through the assembler.
    const char* const szSource = R"(ps_3_0
// @const sampler2D Diffuse s0
dcl_texcoord0 v0.xy
dcl_color0 v1
dcl_2d s0
texld r0, v0, s0
mul oC0, r0, v1
)";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(AssembleShader(szSource, bytes, error)) << error;
    const MOJOSHADER_parseData* pData = Parse(bytes);
    ASSERT_EQ(pData->error_count, 0) << pData->errors[0].error;
    const std::string sGlsl(pData->output, static_cast<size_t>(pData->output_len));
    // The usages show up as GLSL built-ins: texcoord0 must become gl_TexCoord[0] and color0
    // gl_Color.
    EXPECT_NE(sGlsl.find("gl_TexCoord[0]"), std::string::npos) << sGlsl;
    EXPECT_NE(sGlsl.find("gl_Color"), std::string::npos) << sGlsl;
    ASSERT_EQ(pData->sampler_count, 1);
    EXPECT_EQ(pData->samplers[0].index, 0);
    MOJOSHADER_freeParseData(pData);
}

TEST(ShaderAssembler, ErrorsNameTheLine) {
    struct SCase {
        const char* szSource;
        const char* szExpected;
    };
    const SCase cases[] = {
        {"vs_2_0\n// @const float5 A c0\nmov oPos, c0\n", "line 2: unknown constant type"},
        {"vs_2_0\n\n// @const float4 A s0\nmov oPos, c0\n", "line 3: constant \"A\" cannot live"},
        {"vs_2_0\n// @const float4 A[0] c0\n", "line 2: bad array size"},
        {"vs_2_0\n// @const float4 A c0\n// @const float4 A c1\n", "line 3: constant \"A\" is declared twice"},
        {"vs_2_0\n// @const float4 9A c0\n", "line 2: bad constant name"},
        {"vs_2_0\n// @const float4 A c0 extra\n", "line 2: bad register"},
        {"vs_2_0\n// @struct S\n", "line 2: struct \"S\" has no members"},
        {"vs_2_0\n// @struct S sampler2D T\n", "line 2: bad member"},
        {"vs_2_0\nmov oPos, c0\nnotaninstruction r0\n", "line 3:"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szSource);
        // Starting with three bytes proves that a failed call empties the output instead of
        // leaving old content behind.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(AssembleShader(c.szSource, bytes, error));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.szExpected, 0), 0u) << error;
        EXPECT_TRUE(bytes.empty());
    }
}

std::vector<uint8_t> ReadFile(const std::string& sPath) {
    // A file that cannot be opened yields an empty vector, not an error; the caller has to tell
    // the difference.
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ShaderAssembler, BuildTimeOutputsMatchTheSources) {
    for (const char* szName : {"transform_vs", "colour_ps", "textured_ps"}) {
        SCOPED_TRACE(szName);
        const std::vector<uint8_t> source = ReadFile(std::string(SHADER_SOURCE_DIR) + "/" + szName + ".asm");
        // Without this check a missing source would surface later as a confusing assembler error.
        ASSERT_FALSE(source.empty());
        std::vector<uint8_t> expected;
        std::string error;
        ASSERT_TRUE(AssembleShader(std::string(source.begin(), source.end()), expected, error)) << error;
        // A missing output reads as empty and so differs from the assembled bytes; a stale one
        // differs wherever its source has changed.
        EXPECT_EQ(ReadFile(std::string(SHADER_OUTPUT_DIR) + "/" + szName + ".bin"), expected);
    }
}

}  // namespace
