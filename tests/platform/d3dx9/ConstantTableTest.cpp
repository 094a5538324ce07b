// The D3DX constant table: handles by name, element and member, and values
// landing in the device's registers by the constant's class and register set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Shader.h"
#include "tests/platform/d3d9/D3D9TestDevice.h"
#include "tools/shader/ShaderAssembler.h"

using namespace d3dx9;
using d3d9::testing::CTestDevice;

namespace {

// Loads a constant table from freshly assembled code, sets values through its handles and reads
// the device's registers back to see where they landed. SetUp fills the vertex float and int
// registers with -1 before each test, so the expected lists can tell a register that was left
// alone (-1) from a component that was padded (0). The float constants sit in neighbouring
// registers, which makes a write that runs over show up in the next constant. The last two tests
// load tables of their own, for a pixel shader and for damaged code.
std::vector<DWORD> Assemble(const char* szSource) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::shader::AssembleShader(szSource, bytes, error)) << error;
    std::vector<DWORD> tokens(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}

// The registers run on without gaps: World c0 to c3, Bone c4 to c7, Palette c8 to c11, Scale c12,
// Pairs c13 to c15, Lights c16 to c19 with two registers per element, then Clipped from c20. The
// tests also count on the order of the lines.
const char* const kVertexSource = R"(vs_2_0
// @struct Light float4 Position; float4 Colour
// @const float4x4 World c0
// @const row_major float4x3 Bone c4
// @const float4 Palette[4] c8
// @const float Scale c12
// @const float2 Pairs[3] c13
// @const Light Lights[2] c16
// @const float4 Clipped[4] c20
// @const int4 Loop i1
// @const bool UseFog b2
// @const sampler2D Diffuse s3
dcl_position v0
mov oPos, v0
)";

class D3DXConstantTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CTestDevice::Get(); }
    static void TearDownTestSuite() { CTestDevice::Release(); }

    void SetUp() override {
        m_pDevice = CTestDevice::Get();
        ASSERT_NE(m_pDevice, nullptr) << "no OpenGL device";
        std::vector<DWORD> code = Assemble(kVertexSource);
        // The table gives Clipped two registers only, as a compiler does
        // for registers a shader never reads (its record is the 7th: byte
        // 28 + 6 * 20 + 8 of the table).
        uint8_t* pTable = reinterpret_cast<uint8_t*>(&code[3]);
        // The table starts at token 3, after the version token, the comment token and the CTAB
        // tag. Its header takes 28 bytes and a constant's record 20, with the register count as a
        // 16-bit value 8 bytes in, so the patch goes to byte 156.
        const uint16_t uTwo = 2;
        std::memcpy(pTable + 28 + 6 * 20 + 8, &uTwo, 2);
        ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), code.size() * 4, &m_pTable), d3d9::D3D_OK);
        // Known values in every register.
        std::vector<float> fill(256 * 4, -1.0f);
        // The device outlives a single test, so whatever an earlier one set is overwritten here.
        m_pDevice->SetVertexShaderConstantF(0, fill.data(), 256);
        const std::vector<int> ints(16 * 4, -1);
        m_pDevice->SetVertexShaderConstantI(0, ints.data(), 16);
    }
    void TearDown() override {
        if (m_pTable != nullptr) m_pTable->Release();
    }

    D3DXHANDLE Handle(const char* szName) { return m_pTable->GetConstantByName(kNoHandle, szName); }
    std::vector<float> Registers(UINT uStart, UINT uCount) {
        const float* p = m_pDevice->GetVertexShaderConstants() + uStart * 4;
        return std::vector<float>(p, p + uCount * 4);
    }
    UINT RegisterOf(D3DXHANDLE hConstant, UINT* pCount = nullptr) {
        D3DXCONSTANT_DESC desc;
        UINT uCount = 1;
        EXPECT_EQ(m_pTable->GetConstantDesc(hConstant, &desc, &uCount), d3d9::D3D_OK);
        if (pCount != nullptr) *pCount = desc.RegisterCount;
        return desc.RegisterIndex;
    }

    d3d9::IDirect3DDevice9* m_pDevice = nullptr;
    ID3DXConstantTable* m_pTable = nullptr;
};

// Values 1 to 16 row by row, m[1][0] being 5, so a row and a column can't be mistaken for each
// other in a register.
D3DXMATRIX Counting() {
    D3DXMATRIX matrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix.m[r][c] = static_cast<float>(r * 4 + c + 1);
    return matrix;
}

TEST_F(D3DXConstantTable, HandlesFollowNamesElementsAndMembers) {
    const D3DXHANDLE hLights = Handle("Lights");
    ASSERT_NE(hLights, kNoHandle);
    EXPECT_EQ(Handle("Missing"), kNoHandle);
    EXPECT_EQ(Handle("Lights"), hLights);
    // A member belongs to an element, not to the whole array.
    EXPECT_EQ(m_pTable->GetConstantByName(hLights, "Colour"), kNoHandle);
    // Light takes two registers, so element 1 of Lights starts at 16 + 1 * 2 = 18, and Colour, its
    // second member, is at 19.
    const D3DXHANDLE hSecond = m_pTable->GetConstantElement(hLights, 1);
    ASSERT_NE(hSecond, kNoHandle);
    EXPECT_EQ(m_pTable->GetConstantElement(hLights, 1), hSecond);
    EXPECT_EQ(m_pTable->GetConstantElement(hLights, 2), kNoHandle);
    const D3DXHANDLE hColour = m_pTable->GetConstantByName(hSecond, "Colour");
    ASSERT_NE(hColour, kNoHandle);
    EXPECT_EQ(m_pTable->GetConstantByName(hSecond, "Missing"), kNoHandle);
    UINT uCount = 0;
    EXPECT_EQ(RegisterOf(hSecond, &uCount), 18u);
    EXPECT_EQ(uCount, 2u);
    EXPECT_EQ(RegisterOf(hColour, &uCount), 19u);
    EXPECT_EQ(uCount, 1u);
    // A single value is its own element 0.
    const D3DXHANDLE hScale = Handle("Scale");
    EXPECT_EQ(m_pTable->GetConstantElement(hScale, 0), hScale);
    EXPECT_EQ(m_pTable->GetConstantElement(hScale, 1), kNoHandle);
    EXPECT_EQ(m_pTable->GetConstantElement(kNoHandle, 0), kNoHandle);
    // A number that isn't one of the table's handles must be refused.
    EXPECT_EQ(m_pTable->GetConstantElement(12345, 0), kNoHandle);
    // Elements of a table-shortened array stop at its last register.
    const D3DXHANDLE hClipped = Handle("Clipped");
    EXPECT_EQ(RegisterOf(m_pTable->GetConstantElement(hClipped, 1), &uCount), 21u);
    EXPECT_EQ(uCount, 1u);
    // Clipped is declared with four elements but has only c20 and c21. Element 3 still has a
    // description; it just covers no registers.
    RegisterOf(m_pTable->GetConstantElement(hClipped, 3), &uCount);
    EXPECT_EQ(uCount, 0u);
    EXPECT_EQ(m_pTable->GetSamplerIndex(Handle("Diffuse")), 3u);
    EXPECT_EQ(m_pTable->GetSamplerIndex(hScale), static_cast<UINT>(-1));
    EXPECT_EQ(m_pTable->GetConstant(kNoHandle, 0), Handle("World"));
    // The source declares eleven constants, so 10 is the last index.
    EXPECT_EQ(m_pTable->GetConstant(kNoHandle, 11), kNoHandle);
    EXPECT_TRUE(m_pTable->IsVertexTable());
}

TEST_F(D3DXConstantTable, MatricesLandByTheirClass) {
    const D3DXMATRIX matrix = Counting();
    // Column-major: each register holds a column.
    ASSERT_EQ(m_pTable->SetMatrixArray(m_pDevice, Handle("World"), &matrix, 1), d3d9::D3D_OK);
    EXPECT_EQ(Registers(0, 2), (std::vector<float>{1, 5, 9, 13, 2, 6, 10, 14}));
    ASSERT_EQ(m_pTable->SetMatrixTransposeArray(m_pDevice, Handle("World"), &matrix, 1), d3d9::D3D_OK);
    // Transposing first turns the columns back into rows, so the values arrive in memory order.
    EXPECT_EQ(Registers(0, 2), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Row-major 4x3: each register a row of three, the fourth component zero.
    ASSERT_EQ(m_pTable->SetMatrixArray(m_pDevice, Handle("Bone"), &matrix, 1), d3d9::D3D_OK);
    // Four rows of three use all of Bone's registers; the matrix's fourth column, 4, 8, 12 and 16,
    // is dropped.
    EXPECT_EQ(Registers(4, 4), (std::vector<float>{1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 0}));
    EXPECT_EQ(Registers(8, 1), (std::vector<float>{-1, -1, -1, -1}));
    // A matrix into a vector array: its rows in turn.
    ASSERT_EQ(m_pTable->SetMatrixArray(m_pDevice, Handle("Palette"), &matrix, 1), d3d9::D3D_OK);
    EXPECT_EQ(Registers(8, 1), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(Registers(11, 1), (std::vector<float>{13, 14, 15, 16}));
    EXPECT_EQ(Registers(12, 1), (std::vector<float>{-1, -1, -1, -1}));
    // More matrices than the constant holds: the rest is dropped.
    const D3DXMATRIX two[2] = {matrix, matrix};
    ASSERT_EQ(m_pTable->SetMatrixArray(m_pDevice, Handle("World"), two, 2), d3d9::D3D_OK);
    // c4 still holds Bone's first row from above. Had the second matrix run on past World, it
    // would be 1, 5, 9, 13, so this check depends on the earlier write to Bone.
    EXPECT_EQ(Registers(4, 1), (std::vector<float>{1, 2, 3, 0}));
}

TEST_F(D3DXConstantTable, ArraysFillComponentsInOrderAndStopAtTheirRegisters) {
    const float afValues[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Six floats fill c8 and half of c9. The rest of c9 is padded with zeros, while c10, which got
    // no value, keeps its -1.
    ASSERT_EQ(m_pTable->SetFloatArray(m_pDevice, Handle("Palette"), afValues, 6), d3d9::D3D_OK);
    EXPECT_EQ(Registers(8, 3), (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0, -1, -1, -1, -1}));
    ASSERT_EQ(m_pTable->SetFloatArray(m_pDevice, Handle("Scale"), afValues, 1), d3d9::D3D_OK);
    EXPECT_EQ(Registers(12, 1), (std::vector<float>{1, 0, 0, 0}));
    // A float2 element has a register to itself, so two values go in and two zeros follow; the
    // next pair isn't packed behind them.
    ASSERT_EQ(m_pTable->SetFloatArray(m_pDevice, Handle("Pairs"), afValues, 6), d3d9::D3D_OK);
    EXPECT_EQ(Registers(13, 3), (std::vector<float>{1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0}));
    // The table gives Clipped two registers: nothing lands past them.
    ASSERT_EQ(m_pTable->SetFloatArray(m_pDevice, Handle("Clipped"), afValues, 16), d3d9::D3D_OK);
    EXPECT_EQ(Registers(20, 3), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1}));
    // A struct member of an element.
    const D3DXHANDLE hColour = m_pTable->GetConstantByName(m_pTable->GetConstantElement(Handle("Lights"), 1), "Colour");
    ASSERT_EQ(m_pTable->SetFloatArray(m_pDevice, hColour, afValues, 4), d3d9::D3D_OK);
    EXPECT_EQ(Registers(18, 2), (std::vector<float>{-1, -1, -1, -1, 1, 2, 3, 4}));
    // Ints into float registers become floats.
    const int aiValues[2] = {7, -3};
    ASSERT_EQ(m_pTable->SetIntArray(m_pDevice, Handle("Pairs"), aiValues, 2), d3d9::D3D_OK);
    EXPECT_EQ(Registers(13, 1), (std::vector<float>{7, -3, 0, 0}));
}

TEST_F(D3DXConstantTable, IntBoolAndSamplerConstants) {
    const int aiLoop[4] = {3, 0, 1, 0};
    ASSERT_EQ(m_pTable->SetIntArray(m_pDevice, Handle("Loop"), aiLoop, 4), d3d9::D3D_OK);
    const int* pInts = m_pDevice->GetVertexShaderInts();
    EXPECT_EQ(std::vector<int>(pInts + 4, pInts + 8), (std::vector<int>{3, 0, 1, 0}));
    EXPECT_EQ(pInts[0], -1);
    // 5 is a true BOOL but must be stored as 1, not copied as it is.
    const BOOL bTrue = 5;
    ASSERT_EQ(m_pTable->SetBoolArray(m_pDevice, Handle("UseFog"), &bTrue, 1), d3d9::D3D_OK);
    EXPECT_EQ(m_pDevice->GetVertexShaderBools()[2], 1);
    const float afOne[1] = {1.0f};
    // A sampler takes no float values, no handle means no constant, and a null device leaves
    // nowhere to write: these calls must report an error rather than do nothing quietly.
    EXPECT_EQ(m_pTable->SetFloatArray(m_pDevice, Handle("Diffuse"), afOne, 1), d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pTable->SetFloatArray(m_pDevice, kNoHandle, afOne, 1), d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pTable->SetFloatArray(nullptr, Handle("Scale"), afOne, 1), d3d9::D3DERR_INVALIDCALL);
}

TEST_F(D3DXConstantTable, PixelTablesWritePixelRegisters) {
    const std::vector<DWORD> code = Assemble("ps_2_0\n// @const float4 Colour c5\nmov oC0, c5\n");
    ID3DXConstantTable* pTable = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &pTable), d3d9::D3D_OK);
    EXPECT_FALSE(pTable->IsVertexTable());
    const float afColour[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    ASSERT_EQ(pTable->SetFloatArray(m_pDevice, pTable->GetConstantByName(kNoHandle, "Colour"), afColour, 4),
              d3d9::D3D_OK);
    // c5 starts at float 20. The vertex c5 is checked as well, since the same number exists in
    // both files and the table has to pick the stage.
    const float* pPixel = m_pDevice->GetPixelShaderConstants() + 5 * 4;
    EXPECT_EQ(std::vector<float>(pPixel, pPixel + 4), std::vector<float>(afColour, afColour + 4));
    EXPECT_EQ(Registers(5, 1), (std::vector<float>{-1, -1, -1, -1}));
    pTable->Release();
}

TEST_F(D3DXConstantTable, CodeWithoutAGoodTableGivesNone) {
    ID3DXConstantTable* pTable = reinterpret_cast<ID3DXConstantTable*>(1);
    // A version token followed at once by the end token, with no comment between them that could
    // hold a table.
    const DWORD aNoTable[2] = {0xFFFE0200u, 0x0000FFFFu};
    EXPECT_EQ(D3DXGetShaderConstantTable(aNoTable, &pTable), D3DXERR_INVALIDDATA);
    EXPECT_EQ(pTable, nullptr);
    std::vector<DWORD> code = Assemble(kVertexSource);
    // One token short, so the end token lies outside the given length.
    EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), (code.size() - 1) * 4, &pTable), D3DXERR_INVALIDDATA);
    // Entry 4 of the table's header. With this offset even one 20-byte record would end at
    // 0x80000004, past the largest signed 32-bit value, so a bounds check has to cope with
    // overflow.
    code[3 + 4] = 0x7FFFFFF0u;  // the constant records' offset
    EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &pTable), D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXGetShaderConstantTable(nullptr, &pTable), D3DXERR_INVALIDDATA);
    EXPECT_EQ(pTable, nullptr);
}

}  // namespace
