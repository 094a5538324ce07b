// The bytecode check and the constant table reader on assembled code and on
// damaged copies of it, and the translation of what passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/ShaderCode.h"
#include "platform/d3d9/ShaderTranslator.h"
#include "tools/shader/ShaderAssembler.h"

using namespace d3d9;

namespace {

// Turns source text into the 32-bit tokens that Check and Translate take. EXPECT_TRUE is used
// because gtest's ASSERT macros return without a value and so cannot stand in a function that
// returns a vector.
std::vector<uint32_t> Assemble(const char* szSource) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::shader::AssembleShader(szSource, bytes, error)) << error;
    // The assembler gives bytes; they are copied into real uint32_t storage rather than cast, so
    // the tokens are properly aligned.
    std::vector<uint32_t> tokens(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}

// Covers the layouts the tests need: a matrix, an array of structs and an array indexed through
// a0. The code reads c0 to c3 and c8 onwards but never Lights, which matters for the uniform count
// in the translation test. Changing the order of the constants moves the table offsets that the
// damage tests rely on.
const char* const kVertexSource = R"(vs_2_0
// @struct Light float4 Position; float4 Colour
// @const float4x4 WorldViewProj c0
// @const Light Lights[2] c4
// @const float4 Palette[4] c8
dcl_position v0
dcl_texcoord0 v1
m4x4 oPos, v0, c0
mova a0.x, v1.x
mov oD0, c8[a0.x]
)";

// Token index of the constant table's data (after "CTAB") in assembled code.
constexpr size_t kTableData = 3;

// Token index of the last instruction before the end token.
size_t LastInstruction(const std::vector<uint32_t>& tokens) {
    // Starts past the version token. The walk has no bound other than the end token, so it may
    // only be given intact code.
    size_t i = 1;
    size_t uLast = 0;
    while (tokens[i] != CShaderCode::kEndToken) {
        const bool bComment = (tokens[i] & 0xFFFFu) == 0xFFFEu;
        if (!bComment) uLast = i;
        // Both lengths leave out the token that carries them, hence the 1. A comment keeps its
        // length in bits 16 to 30, an instruction in bits 24 to 27; 0x0003FFFE, for example, is a
        // comment and steps 4 tokens.
        i += 1 + (bComment ? (tokens[i] >> 16) & 0x7FFFu : (tokens[i] >> 24) & 0xFu);
    }
    return uLast;
}

// For tests that only care about the verdict and the message; the parsed info is dropped.
bool Check(const std::vector<uint32_t>& tokens, std::string& error) {
    SShaderCodeInfo info;
    return CShaderCode::Check(tokens.data(), tokens.size(), info, error);
}

TEST(ShaderCode, AssembledCodePassesWithItsTable) {
    const std::vector<uint32_t> tokens = Assemble(kVertexSource);
    SShaderCodeInfo info;
    std::string error;
    ASSERT_TRUE(CShaderCode::Check(tokens.data(), tokens.size(), info, error)) << error;
    EXPECT_TRUE(info.bVertex);
    EXPECT_EQ(info.uVersion, 0xFFFE0200u);
    EXPECT_EQ(info.uTokenCount, tokens.size());
    ASSERT_TRUE(info.bHasConstantTable);
    ASSERT_EQ(info.constantTable.constants.size(), 3u);
    EXPECT_EQ(info.constantTable.sTarget, "vs_2_0");
    const SCtabConstant& lights = info.constantTable.constants[1];
    EXPECT_EQ(lights.sName, "Lights");
    // Two elements of two float4 members take 2 * 2 = 4 registers, c4 to c7, ending just before
    // Palette at c8.
    EXPECT_EQ(lights.uRegisterIndex, 4);
    EXPECT_EQ(lights.uRegisterCount, 4);
    EXPECT_EQ(lights.type.uElements, 2);
    ASSERT_EQ(lights.type.members.size(), 2u);
    EXPECT_EQ(lights.type.members[1].sName, "Colour");

    // Direct3D's own calls give no size: the walk stops at the end token.
    std::vector<uint32_t> padded = tokens;
    // The junk after the end token must be neither read as code nor counted, so the token count
    // below stays that of the unpadded code.
    padded.resize(tokens.size() + 8, 0xDEADBEEFu);
    ASSERT_TRUE(CShaderCode::Check(padded.data(), CShaderCode::kUnknownSize, info, error)) << error;
    EXPECT_EQ(info.uTokenCount, tokens.size());
}

TEST(ShaderCode, EveryTruncationIsRefused) {
    const std::vector<uint32_t> tokens = Assemble(kVertexSource);
    // The end token is the last one, so each shorter length cuts it off, from empty input up to
    // one token short.
    for (size_t uLength = 0; uLength < tokens.size(); ++uLength) {
        SCOPED_TRACE(uLength);
        SShaderCodeInfo info;
        std::string error;
        EXPECT_FALSE(CShaderCode::Check(tokens.data(), uLength, info, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ShaderCode, DamagedStructureIsRefusedWithItsReason) {
    const std::vector<uint32_t> good = Assemble(kVertexSource);
    SShaderCodeInfo info;
    std::string error;
    // The undamaged code has to pass first; otherwise a refusal below would prove nothing about
    // the single changed token.
    ASSERT_TRUE(CShaderCode::Check(good.data(), good.size(), info, error));
    // The first instruction after the comments.
    size_t uFirst = 1;
    while ((good[uFirst] & 0xFFFFu) == 0xFFFEu) uFirst += 1 + ((good[uFirst] >> 16) & 0x7FFF);
    // The comment length counts the "CTAB" token, which is not part of the data, hence the - 1.
    // Table offsets count from the start of the data, so uTableBytes is the first offset outside
    // it.
    const size_t uTableBytes = (((good[1] >> 16) & 0x7FFF) - 1) * 4;
    const size_t uLast = LastInstruction(good);
    struct SCase {
        const char* szName;
        size_t uToken;
        uint32_t uValue;
        const char* szReason;
    };
    // Each case replaces one token. Setting the last instruction's length to 15 overruns because
    // only its operands and the end token follow. A count of 1000 needs 20000 bytes of records.
    // The name offset 0xFFFFFFF0 would wrap to a small value if 16 or more were added in 32 bits.
    // The type offset lies inside the table but leaves 8 bytes for a 16-byte record.
    const SCase cases[] = {
        {"shader model 1", 0, 0xFFFE0101u, "unknown shader version"},
        {"shader model 4", 0, 0xFFFF0400u, "unknown shader version"},
        {"not a version", 0, 0x12345678u, "unknown shader version"},
        {"comment longer than the code", 1, 0xFFFEu | (0x7000u << 16), "comment runs past"},
        {"instruction longer than the code", uLast, (good[uLast] & 0xF0FFFFFFu) | 0x0F000000u, "instruction runs past"},
        {"operand without its parameter bit", uFirst + 1, good[uFirst + 1] & 0x7FFFFFFFu, "operand without"},
        {"parameter where an instruction belongs", uFirst, 0x80000000u | good[uFirst], "parameter token"},
        {"table header size too small", kTableData, 4, "constant table header"},
        {"constant records outside", kTableData + 4, static_cast<uint32_t>(uTableBytes), "constant records outside"},
        {"constant count too large", kTableData + 3, 1000, "constant records outside"},
        {"creator name outside", kTableData + 1, static_cast<uint32_t>(uTableBytes + 40), "creator name"},
        {"target name outside", kTableData + 6, static_cast<uint32_t>(uTableBytes), "target name"},
        // The first constant record starts at byte 28 (token 7 of the data).
        {"constant name outside", kTableData + 7, 0xFFFFFFF0u, "constant name"},
        {"unknown register set", kTableData + 8, 0x00000009u, "unknown register set"},
        {"type record outside", kTableData + 10, static_cast<uint32_t>(uTableBytes - 8), "type record outside"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        std::vector<uint32_t> tokens = good;
        ASSERT_LT(c.uToken, tokens.size());
        tokens[c.uToken] = c.uValue;
        error.clear();
        EXPECT_FALSE(Check(tokens, error));
        // Matching the reason shows that the intended check fired and not some other one.
        EXPECT_NE(error.find(c.szReason), std::string::npos) << error;
    }
}

TEST(ShaderCode, TableNamesMustEndInsideTheBlock) {
    // A table whose last byte is a name's character, with no terminator.
    std::vector<uint32_t> tokens = Assemble(kVertexSource);
    const size_t uDwords = (tokens[1] >> 16) & 0x7FFF;
    const size_t uEnd = 1 + 1 + uDwords;  // first token after the comment
    // Skips the 28-byte header and three 20-byte constant records, then fills the rest, type
    // records and strings alike, so no zero byte is left up to the end of the block.
    std::memset(reinterpret_cast<uint8_t*>(&tokens[kTableData]) + 28 + 3 * 20, 'A',
                (uEnd - kTableData) * 4 - 28 - 3 * 20);
    std::string error;
    EXPECT_FALSE(Check(tokens, error));
}

TEST(ShaderCode, SelfNestedStructIsBounded) {
    // Point the Lights type's first member back at the Lights type itself.
    std::vector<uint32_t> tokens = Assemble(kVertexSource);
    const uint8_t* pData = reinterpret_cast<const uint8_t*>(&tokens[kTableData]);
    uint32_t uType = 0;
    // Lights is the second record, so its type offset sits at 28 + 20 + 12. In the type record,
    // the offset of the member list is again at byte 12.
    std::memcpy(&uType, pData + 28 + 20 + 12, 4);
    uint32_t uMembers = 0;
    std::memcpy(&uMembers, pData + uType + 12, 4);
    // A member entry is a name offset followed by a type offset, so + 4 hits the first member's
    // type. Following it now leads back to Lights without end unless the reader limits the depth.
    std::memcpy(reinterpret_cast<uint8_t*>(&tokens[kTableData]) + uMembers + 4, &uType, 4);
    std::string error;
    EXPECT_FALSE(Check(tokens, error));
    EXPECT_NE(error.find("nest"), std::string::npos) << error;
}

TEST(ShaderCode, SecondTableIsRefused) {
    std::vector<uint32_t> tokens = Assemble(kVertexSource);
    // The length leaves out the comment token itself, so the whole block is uDwords + 1 tokens
    // from index 1.
    const size_t uDwords = (tokens[1] >> 16) & 0x7FFF;
    tokens.insert(tokens.begin() + 1, tokens.begin() + 1, tokens.begin() + 2 + uDwords);
    std::string error;
    EXPECT_FALSE(Check(tokens, error));
    EXPECT_NE(error.find("second constant table"), std::string::npos) << error;
}

TEST(ShaderCode, TranslationGivesPackedUniformsAndInputs) {
    const std::vector<uint32_t> tokens = Assemble(kVertexSource);
    STranslatedShader shader;
    std::string error;
    ASSERT_TRUE(CShaderTranslator::Translate(tokens.data(), tokens.size(), true, shader, error)) << error;
    // The relative-addressed array comes first, then single registers.
    ASSERT_EQ(shader.uniforms.size(), 5u);
    // Five uniforms are the Palette array at c8 with 4 registers, plus c0 to c3 one by one for the
    // matrix. Slot 0 therefore maps back to register 8.
    EXPECT_EQ(shader.uniforms[0].iRegister, 8);
    EXPECT_EQ(shader.uniforms[0].iCount, 4);
    EXPECT_EQ(shader.uniforms[1].iRegister, 0);
    EXPECT_EQ(shader.aiSlots[0], 8);
    ASSERT_EQ(shader.attributes.size(), 2u);
    // Usage 5 is Direct3D's texture coordinate usage, from the dcl_texcoord0 on v1.
    EXPECT_EQ(shader.attributes[1].uUsage, 5);
    EXPECT_NE(shader.sGlsl.find("uniform vec2 posFixup;"), std::string::npos);
    EXPECT_EQ(shader.sGlsl.find("#define vs_oPos gl_Position"), std::string::npos);

    // Vertex code is not a pixel shader.
    EXPECT_FALSE(CShaderTranslator::Translate(tokens.data(), tokens.size(), false, shader, error));
}

TEST(ShaderCode, EverySingleBitFlipIsRefusedOrTranslatesCleanly) {
    const std::vector<uint32_t> good = Assemble(kVertexSource);
    size_t uRefused = 0;
    for (size_t uBit = 0; uBit < good.size() * 32; ++uBit) {
        std::vector<uint32_t> tokens = good;
        // Flips bits from the lowest of token 0 upwards. Bit 16, for example, turns the version
        // 0xFFFE0200 into 0xFFFF0200, a pixel shader's.
        tokens[uBit / 32] ^= 1u << (uBit % 32);
        SShaderCodeInfo info;
        std::string error;
        if (!CShaderCode::Check(tokens.data(), tokens.size(), info, error)) {
            EXPECT_FALSE(error.empty());
            ++uRefused;
            continue;
        }
        STranslatedShader shader;
        // Takes the count and shader kind that Check reported, since a flip can change either. A
        // refusal here is as acceptable as one from Check, provided it gives a message.
        if (!CShaderTranslator::Translate(tokens.data(), info.uTokenCount, info.bVertex, shader, error)) {
            EXPECT_FALSE(error.empty());
            ++uRefused;
        }
    }
    // Requires more than one refusal per token on average, out of 32 flips each, so a check that
    // let nearly everything through would fail.
    EXPECT_GT(uRefused, good.size());
}

}  // namespace
