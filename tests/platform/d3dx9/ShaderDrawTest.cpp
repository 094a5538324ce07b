// A triangle drawn by the build-time assembled shaders of data/shaders, its
// transform and colour set by name through their constant tables: it covers
// exactly the pixels Direct3D 9 covers and matches its golden image.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Shader.h"
#include "tests/platform/d3d9/D3D9TestDevice.h"
#include "tests/support/image/ImageCompare.h"

using namespace d3dx9;
using d3d9::testing::CTestDevice;

namespace {

// Draws one triangle through the whole shader path: code files read from disk, shader creation,
// constants found by name and a draw from user memory. The pixels read back are compared twice,
// with an image computed in the test and with a stored golden one. A file that can't be opened
// gives an empty vector here, which the test checks before it uses the code. There's no fixture,
// so the test itself restores the device's bindings and releases what it created.
std::vector<DWORD> ReadCode(const char* szName) {
    std::ifstream in(std::string(SHADER_OUTPUT_DIR) + "/" + szName + ".bin", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<DWORD> tokens(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}

TEST(D3DXShaderDraw, TriangleFromNamedConstantsLandsWhereDirect3DPutsIt) {
    constexpr UINT kSize = 16;
    d3d9::IDirect3DDevice9* pDevice = CTestDevice::Get();
    ASSERT_NE(pDevice, nullptr) << "no OpenGL device";
    const std::vector<DWORD> vertexCode = ReadCode("transform_vs");
    const std::vector<DWORD> pixelCode = ReadCode("colour_ps");
    ASSERT_FALSE(vertexCode.empty());
    ASSERT_FALSE(pixelCode.empty());
    d3d9::IDirect3DVertexShader9* pVertex = nullptr;
    d3d9::IDirect3DPixelShader9* pPixel = nullptr;
    ID3DXConstantTable* pVertexTable = nullptr;
    ID3DXConstantTable* pPixelTable = nullptr;
    ASSERT_EQ(pDevice->CreateVertexShader(vertexCode.data(), vertexCode.size() * 4, &pVertex), d3d9::D3D_OK);
    ASSERT_EQ(pDevice->CreatePixelShader(pixelCode.data(), pixelCode.size() * 4, &pPixel), d3d9::D3D_OK);
    ASSERT_EQ(D3DXGetShaderConstantTable(vertexCode.data(), &pVertexTable), d3d9::D3D_OK);
    ASSERT_EQ(D3DXGetShaderConstantTable(pixelCode.data(), &pPixelTable), d3d9::D3D_OK);

    d3d9::IDirect3DTexture9* pTargetTexture = nullptr;
    d3d9::IDirect3DSurface9* pTarget = CTestDevice::MakeTarget(kSize, kSize, &pTargetTexture);
    ASSERT_NE(pTarget, nullptr);
    pDevice->SetRenderTarget(0, pTarget);
    pDevice->SetRenderState(d3d9::D3DRS_ZENABLE, d3d9::FALSE);
    // Opaque black, so pixels outside the triangle have the alpha of 255 that the expected image
    // gives them.
    pDevice->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);

    // Pixel coordinates to clip space, for row vectors (v * M).
    D3DXMATRIX toClip = {};
    // x becomes x * 2 / 16 - 1 and y becomes 1 - y * 2 / 16, so across the target -0.5 maps to
    // -1.0625 and 15.5 to 0.9375. Row 3 holds the offsets because the vector is on the left.
    toClip.m[0][0] = 2.0f / kSize;
    toClip.m[1][1] = -2.0f / kSize;
    toClip.m[2][2] = 1.0f;
    toClip.m[3][0] = -1.0f;
    toClip.m[3][1] = 1.0f;
    toClip.m[3][3] = 1.0f;
    const float afTint[4] = {1.0f, 1.0f, 0.2f, 1.0f};
    const float afColour[4] = {0.2f, 0.6f, 1.0f, 1.0f};
    // No register numbers appear here: the table knows which registers a name has and whether they
    // take the matrix by rows or by columns.
    ASSERT_EQ(
        pVertexTable->SetMatrixArray(pDevice, pVertexTable->GetConstantByName(kNoHandle, "WorldViewProj"), &toClip, 1),
        d3d9::D3D_OK);
    ASSERT_EQ(pVertexTable->SetFloatArray(pDevice, pVertexTable->GetConstantByName(kNoHandle, "Tint"), afTint, 4),
              d3d9::D3D_OK);
    ASSERT_EQ(pPixelTable->SetFloatArray(pDevice, pPixelTable->GetConstantByName(kNoHandle, "Colour"), afColour, 4),
              d3d9::D3D_OK);

    // Positions only, three floats, which matches the 12-byte stride of the draw.
    const d3d9::D3DVERTEXELEMENT9 aElements[] = {
        {0, 0, d3d9::D3DDECLTYPE_FLOAT3, d3d9::D3DDECLMETHOD_DEFAULT, d3d9::D3DDECLUSAGE_POSITION, 0},
        d3d9::D3DDECL_END(),
    };
    d3d9::IDirect3DVertexDeclaration9* pDecl = nullptr;
    ASSERT_EQ(pDevice->CreateVertexDeclaration(aElements, &pDecl), d3d9::D3D_OK);
    pDevice->SetVertexDeclaration(pDecl);
    pDevice->SetVertexShader(pVertex);
    pDevice->SetPixelShader(pPixel);
    // Clockwise on screen; the long edge runs through pixel centres, which
    // Direct3D's fill rule leaves out (it is a bottom-right edge).
    const float aVertices[3][3] = {{-0.5f, -0.5f, 0.5f}, {15.5f, -0.5f, 0.5f}, {-0.5f, 15.5f, 0.5f}};
    ASSERT_EQ(pDevice->DrawPrimitiveUP(d3d9::D3DPT_TRIANGLELIST, 1, aVertices, sizeof(aVertices[0])), d3d9::D3D_OK);

    ::test::image::SImage image;
    image.uWidth = kSize;
    image.uHeight = kSize;
    image.rgba = CTestDevice::Read(pTarget);
    ::test::image::SImage expected = image;
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) {
            uint8_t* p = &expected.rgba[(y * kSize + x) * 4];
            // The long edge is the line x + y = 15. Pixel (7, 7) sums to 14 and is drawn, (7, 8)
            // lies on the edge and isn't; row 0 has 15 drawn pixels and row 15 none.
            const bool bInside = x + y < 15;
            // The product of Tint and Colour, 1 * 0.2, 1 * 0.6 and 0.2 * 1, times 255 is 51, 153
            // and 51.
            p[0] = bInside ? 51 : 0;
            p[1] = bInside ? 153 : 0;
            p[2] = bInside ? 51 : 0;
            p[3] = 255;
        }
    }
    const ::test::image::SCompareResult exact = ::test::image::CompareImages(expected, image, 1);
    // EXPECT and not ASSERT, so a mismatch still gets to the cleanup below.
    EXPECT_TRUE(exact.bMatch) << exact.sMessage;
    const ::test::image::SCompareResult golden =
        ::test::image::CompareWithGolden(D3DX9_GOLDEN_DIR, "shader_triangle", image, 0);
    EXPECT_TRUE(golden.bMatch) << golden.sMessage;

    // Bindings are undone before their objects are released, and the back buffer is bound before
    // the target goes. The device comes last, after the objects made from it.
    pDevice->SetVertexShader(nullptr);
    pDevice->SetPixelShader(nullptr);
    pDevice->SetVertexDeclaration(nullptr);
    d3d9::IDirect3DSurface9* pBack = nullptr;
    pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack);
    pDevice->SetRenderTarget(0, pBack);
    pBack->Release();
    pDecl->Release();
    pTarget->Release();
    pTargetTexture->Release();
    pVertexTable->Release();
    pPixelTable->Release();
    pVertex->Release();
    pPixel->Release();
    CTestDevice::Release();
}

}  // namespace
