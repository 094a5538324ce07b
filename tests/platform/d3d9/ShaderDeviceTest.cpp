// Shaders on the headless device: damaged code refused with a log line,
// draws through shader pairs and their stand-ins, the constant register
// files, def constants inside relative-addressed arrays, samplers on their
// units, the alpha test and the program cache.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/PixelShader.h"
#include "platform/d3d9/TestControls.h"
#include "platform/diag/PlatformLog.h"
#include "tests/platform/d3d9/D3D9TestDevice.h"
#include "tools/shader/ShaderAssembler.h"

using namespace d3d9;
using d3d9::testing::CTestDevice;

namespace {

// Checks shader creation and drawing by assembling short sources at run time, drawing one quad
// over an 8x8 target and reading single pixels back as colours. The fixture takes its device from
// CTestDevice and the tests share it, so TearDown unbinds shaders, textures and target again.
// Objects made through the fixture's helpers are collected in one list and released there.
// Refusals are checked through this vector: a diagnostic sink appends formatted lines to it, and
// TearDown removes the sink and empties it.
std::vector<std::string> g_lines;

// Formats the text at once, since the va_list can't be used after the call returns. A line over
// 511 characters is cut by vsnprintf rather than overrunning the buffer.
void CaptureLine(platform::EDiagLevel, const char* pChannel, const char* pFormat, va_list args) {
    char szLine[512];
    std::vsnprintf(szLine, sizeof(szLine), pFormat, args);
    g_lines.push_back(std::string(pChannel) + ": " + szLine);
}

// EXPECT_TRUE doesn't stop the test, so after a failed assembly the caller still gets whatever
// tokens were produced, with the failure already on record.
std::vector<DWORD> Assemble(const char* szSource) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::shader::AssembleShader(szSource, bytes, error)) << error;
    std::vector<DWORD> tokens(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}

const char* const kPassVertex = R"(vs_2_0
// @const float4 Colour c0
dcl_position v0
dcl_texcoord0 v2
mov oPos, v0
mov oD0, c0
mov oT0, v2
)";

const char* const kConstantPixel = R"(ps_2_0
// @const float4 Colour c0
mov oC0, c0
)";

class D3D9Shaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CTestDevice::Get(); }
    static void TearDownTestSuite() { CTestDevice::Release(); }

    // A fatal failure here skips the test body, but gtest still calls TearDown, which is why that
    // one checks its pointers. Clearing to 0 makes a pixel value of 0 mean that nothing was drawn
    // there.
    void SetUp() override {
        m_pDevice = CTestDevice::Get();
        ASSERT_NE(m_pDevice, nullptr) << "no OpenGL device";
        m_pTarget = CTestDevice::MakeTarget(kSize, kSize, &m_pTargetTexture);
        ASSERT_NE(m_pTarget, nullptr);
        m_pDevice->SetRenderTarget(0, m_pTarget);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    void TearDown() override {
        platform::SetDiagSink(nullptr);
        g_lines.clear();
        if (m_pDevice == nullptr) return;
        m_pDevice->SetVertexShader(nullptr);
        m_pDevice->SetPixelShader(nullptr);
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->SetTexture(1, nullptr);
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        // GetBackBuffer adds a reference, released again once the surface is bound. The back
        // buffer must replace m_pTarget before that is released, so the shared device isn't left
        // drawing into a finished test's surface.
        IDirect3DSurface9* pBack = nullptr;
        m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
        m_pDevice->SetRenderTarget(0, pBack);
        pBack->Release();
        for (IUnknownObject* pObject : m_objects) pObject->Release();
        if (m_pTarget != nullptr) m_pTarget->Release();
        if (m_pTargetTexture != nullptr) m_pTargetTexture->Release();
    }

    // The shader's reference goes to m_objects, so a test mustn't release it itself unless it
    // first takes it out of the list.
    IDirect3DVertexShader9* Vertex(const char* szSource) {
        const std::vector<DWORD> code = Assemble(szSource);
        IDirect3DVertexShader9* pShader = nullptr;
        EXPECT_EQ(m_pDevice->CreateVertexShader(code.data(), &pShader), D3D_OK);
        if (pShader != nullptr) m_objects.push_back(pShader);
        return pShader;
    }
    IDirect3DPixelShader9* Pixel(const char* szSource) {
        const std::vector<DWORD> code = Assemble(szSource);
        IDirect3DPixelShader9* pShader = nullptr;
        EXPECT_EQ(m_pDevice->CreatePixelShader(code.data(), &pShader), D3D_OK);
        if (pShader != nullptr) m_objects.push_back(pShader);
        return pShader;
    }
    // A 1x1 texture of one colour.
    IDirect3DTexture9* Texture(D3DCOLOR color) {
        IDirect3DTexture9* pTexture = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        pTexture->LockRect(0, &locked, nullptr, 0);
        std::memcpy(locked.pBits, &color, 4);
        pTexture->UnlockRect(0);
        m_objects.push_back(pTexture);
        return pTexture;
    }
    // Direct3D 9 puts pixel centres at whole coordinates, so a quad from -0.5 to 7.5 covers the
    // centres 0 to 7 exactly.
    HRESULT FullQuad(D3DCOLOR color = 0xFFFFFFFF) {
        return CTestDevice::DrawQuad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0.5f, color, kSize, kSize);
    }
    // The colour of one pixel as 0xAARRGGBB.
    D3DCOLOR Pixel(UINT uX, UINT uY) {
        // The bytes read back are in R, G, B, A order; pixel (3, 3) starts at (3 * 8 + 3) * 4 =
        // 108. D3DCOLOR{...} makes the bytes unsigned 32-bit values first, as 128 or more shifted
        // by 24 would overflow an int.
        const std::vector<uint8_t> rgba = CTestDevice::Read(m_pTarget);
        const uint8_t* p = &rgba[(uY * kSize + uX) * 4];
        return (D3DCOLOR{p[3]} << 24) | (D3DCOLOR{p[0]} << 16) | (D3DCOLOR{p[1]} << 8) | p[2];
    }

    static constexpr UINT kSize = 8;
    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_pTargetTexture = nullptr;
    IDirect3DSurface9* m_pTarget = nullptr;
    std::vector<IUnknownObject*> m_objects;
};

TEST_F(D3D9Shaders, DamagedCodeIsRefusedWithALogLine) {
    platform::SetDiagSink(CaptureLine);
    const std::vector<DWORD> vertex = Assemble(kPassVertex);
    const std::vector<DWORD> pixel = Assemble(kConstantPixel);
    // Starts out non-null, so the null check below proves that a refused creation writes the
    // output pointer.
    IDirect3DVertexShader9* pVertex = reinterpret_cast<IDirect3DVertexShader9*>(1);
    // The length is in bytes; one token less leaves out the end token, which is the last.
    EXPECT_EQ(m_pDevice->CreateVertexShader(vertex.data(), (vertex.size() - 1) * 4, &pVertex), D3DERR_INVALIDCALL);
    EXPECT_EQ(pVertex, nullptr);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "d3d9: vertex shader refused: no end token inside the code");

    std::vector<DWORD> flipped = vertex;
    flipped[0] ^= 0x00010000u;  // a vertex version token becomes a pixel one
    EXPECT_EQ(m_pDevice->CreateVertexShader(flipped.data(), &pVertex), D3DERR_INVALIDCALL);
    IDirect3DPixelShader9* pPixel = nullptr;
    EXPECT_EQ(m_pDevice->CreatePixelShader(vertex.data(), &pPixel), D3DERR_INVALIDCALL);
    EXPECT_EQ(pPixel, nullptr);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_NE(g_lines[1].find("vertex shader refused: the code is a pixel shader"), std::string::npos) << g_lines[1];
    EXPECT_EQ(m_pDevice->CreateVertexShader(nullptr, &pVertex), D3DERR_INVALIDCALL);

    EXPECT_EQ(m_pDevice->CreatePixelShader(pixel.data(), pixel.size() * 4, &pPixel), D3D_OK);
    ASSERT_NE(pPixel, nullptr);
    m_objects.push_back(pPixel);
}

TEST_F(D3D9Shaders, ShaderPairsAndStandInsDrawTheirConstants) {
    IDirect3DVertexShader9* pVertex = Vertex(kPassVertex);
    IDirect3DPixelShader9* pPixel = Pixel(kConstantPixel);
    ASSERT_TRUE(pVertex && pPixel);
    // Each stage has its own c0; green against magenta shows whose value reached the pixel.
    const float afVertexColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float afPixelColour[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    m_pDevice->SetVertexShaderConstantF(0, afVertexColour, 1);
    m_pDevice->SetPixelShaderConstantF(0, afPixelColour, 1);

    // Vertex shader alone: the stand-in passes its colour on.
    m_pDevice->SetVertexShader(pVertex);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(3, 3), 0xFF00FF00u);
    // Pixel shader alone: its constant.
    m_pDevice->SetVertexShader(nullptr);
    m_pDevice->SetPixelShader(pPixel);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(3, 3), 0xFFFF00FFu);
    // The pair; a changed constant reaches the next draw.
    m_pDevice->SetVertexShader(pVertex);
    const float afBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_pDevice->SetPixelShaderConstantF(0, afBlue, 1);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kSize - 1, kSize - 1), 0xFF0000FFu);
}

TEST_F(D3D9Shaders, IntAndBoolRegistersDriveFlowControl) {
    IDirect3DVertexShader9* pVertex = Vertex(R"(vs_2_0
// @const float4 Start c0
// @const float4 Step c1
// @const float4 Other c2
// @const int4 Repeat i0
// @const bool UseOther b0
dcl_position v0
mov oPos, v0
mov r0, c0
rep i0
add r0, r0, c1
endrep
if b0
mov r0, c2
endif
mov oD0, r0
)");
    ASSERT_NE(pVertex, nullptr);
    m_pDevice->SetVertexShader(pVertex);
    const float afStart[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float afStep[4] = {0.25f, 0.0f, 0.0f, 0.0f};
    const float afOther[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // rep takes its count from the first component: 0 + 3 * 0.25 = 0.75, and 0.75 * 255 = 191.25
    // is stored as 191, or 0xBF. Step has a zero alpha, so the sum's alpha stays 1.
    const int aiRepeat[4] = {3, 0, 1, 0};
    BOOL bUse = FALSE;
    m_pDevice->SetVertexShaderConstantF(0, afStart, 1);
    m_pDevice->SetVertexShaderConstantF(1, afStep, 1);
    m_pDevice->SetVertexShaderConstantF(2, afOther, 1);
    ASSERT_EQ(m_pDevice->SetVertexShaderConstantI(0, aiRepeat, 1), D3D_OK);
    ASSERT_EQ(m_pDevice->SetVertexShaderConstantB(0, &bUse, 1), D3D_OK);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(2, 2), 0xFFBF0000u);  // three steps of 0.25
    // Only the bool changes; the other registers keep their values, and the if block now replaces
    // the red sum with Other.
    bUse = TRUE;
    m_pDevice->SetVertexShaderConstantB(0, &bUse, 1);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);

    // The register files are bounded.
    EXPECT_EQ(m_pDevice->SetVertexShaderConstantI(15, aiRepeat, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->SetPixelShaderConstantB(16, &bUse, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->SetPixelShaderConstantF(255, afStart, 2), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Shaders, DefConstantsOverrideTheRegistersOfAnArray) {
    // c12.x is 1, so a0.x becomes 1 and c8[a0.x] reads c9. That register lies inside Palette, c8
    // to c11, and has a def, so the read must give green although the index is only known at run
    // time.
    IDirect3DVertexShader9* pVertex = Vertex(R"(vs_2_0
// @const float4 Palette[4] c8
def c9, 0, 1, 0, 1
def c12, 1, 0, 0, 0
dcl_position v0
mov oPos, v0
mova a0.x, c12.x
mov oD0, c8[a0.x]
)");
    ASSERT_NE(pVertex, nullptr);
    m_pDevice->SetVertexShader(pVertex);
    // Red goes to c8 and c9 alike, so a red pixel would mean that the set value beat the def.
    const float afRed[8] = {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    m_pDevice->SetVertexShaderConstantF(8, afRed, 2);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
}

TEST_F(D3D9Shaders, SamplersReadTheTextureOfTheirUnit) {
    IDirect3DPixelShader9* pPixel = Pixel(R"(ps_2_0
// @const sampler2D Detail s1
dcl t0.xy
dcl_2d s1
texld r0, t0, s1
mov oC0, r0
)");
    ASSERT_NE(pPixel, nullptr);
    // Unit 0 holds red as a decoy. With 1x1 textures the coordinates don't affect the colour.
    m_pDevice->SetTexture(0, Texture(0xFFFF0000u));
    m_pDevice->SetTexture(1, Texture(0xFF00FFFFu));
    m_pDevice->SetPixelShader(pPixel);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(1, 6), 0xFF00FFFFu);
    EXPECT_TRUE(pPixel->ReadsSampler(1));
    EXPECT_FALSE(pPixel->ReadsSampler(0));
}

TEST_F(D3D9Shaders, AlphaTestAppliesToPixelShaders) {
    IDirect3DPixelShader9* pPixel = Pixel(kConstantPixel);
    ASSERT_NE(pPixel, nullptr);
    m_pDevice->SetPixelShader(pPixel);
    // An alpha of 48. It fails GREATER against 64, leaving the cleared 0, and passes against 32,
    // where the whole colour including its alpha is written.
    const float afFaint[4] = {1.0f, 1.0f, 1.0f, 0x30 / 255.0f};
    m_pDevice->SetPixelShaderConstantF(0, afFaint, 1);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0x40);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0u);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0x20);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0x30FFFFFFu);
    // The same shader with the test off (its program has no test), then on again.
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NEVER);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0x30FFFFFFu);
    // Without this clear the pixel would keep the last draw's colour even when the new one is
    // rejected.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0u);
}

TEST_F(D3D9Shaders, ProgramsGoWithTheirShaders) {
    // The counts below are relative to this one, as the shared device may already hold programs.
    const size_t uBefore = m_pDevice->GetShaderProgramCount();
    IDirect3DVertexShader9* pVertex = Vertex(kPassVertex);
    IDirect3DPixelShader9* pPixel = Pixel(kConstantPixel);
    ASSERT_TRUE(pVertex && pPixel);
    m_pDevice->SetVertexShader(pVertex);
    m_pDevice->SetPixelShader(pPixel);
    ASSERT_EQ(FullQuad(), D3D_OK);
    // Repeating the pair must reuse its program: three draws, two distinct combinations, two new
    // programs.
    ASSERT_EQ(FullQuad(), D3D_OK);
    m_pDevice->SetPixelShader(nullptr);
    ASSERT_EQ(FullQuad(), D3D_OK);
    EXPECT_EQ(m_pDevice->GetShaderProgramCount(), uBefore + 2);
    m_pDevice->SetVertexShader(nullptr);
    // The vertex shader was created first and so is the first entry. It's taken out because it's
    // released here, and TearDown would release it again.
    m_objects.erase(m_objects.begin());
    pVertex->Release();
    // Both programs used that vertex shader, so both go, though the pixel shader is still alive.
    EXPECT_EQ(m_pDevice->GetShaderProgramCount(), uBefore);
    // Back to the fixed program for draws without shaders.
    m_pDevice->SetProgramBinder(test::GetTestProgram());
    ASSERT_EQ(FullQuad(0xFF102030u), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF102030u);
}

}  // namespace
