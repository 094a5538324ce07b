// Image checks of the Direct3D 9 layer on the headless device: clears, every
// texture format sampled as Direct3D 9 samples it, depth and stencil tests,
// viewport, scissor and the half-pixel offset, culling, and a golden frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d9/TestControls.h"
#include "tests/platform/d3d9/D3D9TestDevice.h"
#include "tests/support/image/ImageCompare.h"

using namespace d3d9;
using d3d9::testing::CTestDevice;

namespace {

// Draws small scenes into a render target, reads them back as RGBA bytes and checks exact pixels,
// counts or a stored image. A test calls UseTarget first, which binds a cleared target and keeps
// its size for Quad, LitRect and LitCount. The last two look at the red byte alone, so red marks
// what should be seen, while black and blue count as unlit. TearDown puts back the shared device's
// target, cull mode and switches. Several tests repeat a clear whose values match the last one, to
// show that the result is right even where the layer may leave such a clear out.
class D3D9Draw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CTestDevice::Get(); }
    static void TearDownTestSuite() { CTestDevice::Release(); }

    void SetUp() override {
        m_pDevice = CTestDevice::Get();
        ASSERT_NE(m_pDevice, nullptr) << "no OpenGL device";
    }
    void TearDown() override {
        if (m_pTarget != nullptr) m_pTarget->Release();
        if (m_pTargetTexture != nullptr) m_pTargetTexture->Release();
        // TearDown also runs when SetUp failed, and then there is no device to restore.
        if (m_pDevice == nullptr) return;
        IDirect3DSurface9* pBack = nullptr;
        m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
        // The fixture's own references are gone by now; binding the back buffer makes the device
        // let go of the target as well.
        m_pDevice->SetRenderTarget(0, pBack);
        pBack->Release();
        // Zero means off for all of these states. A depth or stencil test left on would reject
        // quads in the next test.
        for (DWORD dwState : {D3DRS_ZENABLE, D3DRS_STENCILENABLE, D3DRS_SCISSORTESTENABLE, D3DRS_ALPHABLENDENABLE,
                              D3DRS_ALPHATESTENABLE})
            m_pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(dwState), 0);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        m_pDevice->SetTexture(0, nullptr);
    }

    // Makes and binds a render target of the size; cleared to black.
    void UseTarget(UINT uWidth, UINT uHeight) {
        // Overwrites the members without releasing what they held, so a test calls this once.
        m_pTarget = CTestDevice::MakeTarget(uWidth, uHeight, &m_pTargetTexture);
        ASSERT_NE(m_pTarget, nullptr);
        m_uWidth = uWidth;
        m_uHeight = uHeight;
        // In Direct3D 9 setting render target 0 also sets the viewport to the whole target. Clear
        // is limited to the viewport, so this order makes the next clear cover the target.
        ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_pTarget), D3D_OK);
        // The target has no depth buffer of its own; it uses the device's D24S8 buffer, which
        // other tests have written to. Depth and stencil are therefore cleared here too. Targets
        // must not be larger than that buffer.
        ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0),
                  D3D_OK);
    }

    HRESULT Quad(float fLeft, float fTop, float fRight, float fBottom, float fZ, D3DCOLOR color) {
        return CTestDevice::DrawQuad(fLeft, fTop, fRight, fBottom, fZ, color, m_uWidth, m_uHeight);
    }

    // The lit pixels (red above 128) as a rectangle; false when none.
    bool LitRect(const std::vector<uint8_t>& rgba, RECT& rect) {
        bool bAny = false;
        // The start values lie outside the small targets used here, so the first lit pixel
        // replaces all four. When nothing is lit they stay, and the caller must go by the return
        // value.
        rect = RECT{1 << 20, 1 << 20, -1, -1};
        for (UINT y = 0; y < m_uHeight; ++y) {
            for (UINT x = 0; x < m_uWidth; ++x) {
                if (rgba[(y * m_uWidth + x) * 4] <= 128) continue;
                bAny = true;
                rect.left = std::min<int32_t>(rect.left, static_cast<int32_t>(x));
                rect.top = std::min<int32_t>(rect.top, static_cast<int32_t>(y));
                // Right and bottom are one past the last lit pixel, as in a Direct3D RECT: a last
                // lit column of 7 gives 8, and the width is right minus left.
                rect.right = std::max<int32_t>(rect.right, static_cast<int32_t>(x) + 1);
                rect.bottom = std::max<int32_t>(rect.bottom, static_cast<int32_t>(y) + 1);
            }
        }
        return bAny;
    }

    uint32_t LitCount(const std::vector<uint8_t>& rgba) {
        uint32_t uCount = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) uCount += rgba[i] > 128 ? 1 : 0;
        return uCount;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_pTargetTexture = nullptr;
    IDirect3DSurface9* m_pTarget = nullptr;
    UINT m_uWidth = 0;
    UINT m_uHeight = 0;
};

TEST_F(D3D9Draw, ClearReadsBackTheColour) {
    UseTarget(8, 8);
    // The four channels have different values, so two channels swapped on the way back would show.
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x44112233, 1.0f, 0), D3D_OK);
    const std::vector<uint8_t> rgba = CTestDevice::Read(m_pTarget);
    // Four bytes per pixel with no padding between rows; the pixel index arithmetic in this file
    // depends on it.
    ASSERT_EQ(rgba.size(), 8u * 8u * 4u);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], 0x11);
        ASSERT_EQ(rgba[i + 1], 0x22);
        ASSERT_EQ(rgba[i + 2], 0x33);
        ASSERT_EQ(rgba[i + 3], 0x44);
    }
    // The X8R8G8B8 back buffer keeps no alpha.
    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), D3D_OK);
    m_pDevice->SetRenderTarget(0, pBack);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x44112233, 1.0f, 0);
    const std::vector<uint8_t> back = CTestDevice::Read(pBack);
    EXPECT_EQ(back[0], 0x11);
    // The clear asked for alpha 0x44, but the format has no alpha to keep it in, so it reads back
    // as opaque.
    EXPECT_EQ(back[3], 0xFF);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    pBack->Release();
}

TEST_F(D3D9Draw, ClearStaysInsideViewportAndRectangles) {
    UseTarget(16, 16);
    // Starts at (2, 3) and is 6 wide and 5 high, so columns 2 to 7 and rows 3 to 7 are cleared: 30
    // pixels, with an edge of 8 on the right and at the bottom.
    D3DVIEWPORT9 viewport{2, 3, 6, 5, 0.0f, 1.0f};
    m_pDevice->SetViewport(&viewport);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    RECT lit;
    ASSERT_TRUE(LitRect(CTestDevice::Read(m_pTarget), lit));
    EXPECT_EQ(lit.left, 2);
    EXPECT_EQ(lit.top, 3);
    EXPECT_EQ(lit.right, 8);
    EXPECT_EQ(lit.bottom, 8);
    // The rectangle gives just the outer bounds. A count equal to its area shows that there are no
    // holes inside.
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 30u);
}

// One texel value in memory and what Direct3D 9 samples from it.
struct SFormatCase {
    const char* szName;
    D3DFORMAT eFormat;
    std::vector<uint8_t> texel;  // one pixel, or one 4x4 block when compressed
    // Red, green, blue and alpha in the order CTestDevice::Read returns them, not in the order of
    // the texture's memory.
    uint8_t aExpected[4];
    // The largest difference allowed per channel, in steps of 255, for formats whose values do not
    // convert to 8 bits exactly.
    uint8_t uTolerance;
};

// Writes each value with its low byte first, as the texture memory holds it: 0xF800 becomes 00 F8.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

std::vector<uint8_t> Bytes32(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return bytes;
}

// Takes the bit pattern of each float, not its rounded value: 0.5 is 0x3F000000 and becomes 00 00
// 00 3F. The memcpy reads the bits without breaking the aliasing rules.
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> bytes;
    for (float f : values) {
        uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    return bytes;
}

// A DXT5 alpha block with every index the same.
std::vector<uint8_t> AlphaBlock(uint8_t uAlpha0, uint8_t uAlpha1, uint32_t uIndex) {
    std::vector<uint8_t> bytes{uAlpha0, uAlpha1};
    uint64_t uBits = 0;
    // Sixteen indices of three bits fill 48 bits, with pixel 0 in the lowest three. The index must
    // be 0 to 7, as a larger one would run into its neighbour. Six index bytes after the two
    // alphas make the 8-byte block.
    for (int i = 0; i < 16; ++i) uBits |= static_cast<uint64_t>(uIndex) << (3 * i);
    for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<uint8_t>(uBits >> (8 * i)));
    return bytes;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(D3D9Draw, EveryTextureFormatSamplesAsDirect3D) {
    // The two end colours are pure red and pure blue in 5-6-5 bits, and index 0 picks the first
    // for all sixteen pixels. DXT3 and DXT5 put this colour half after their 8 bytes of alpha.
    const std::vector<uint8_t> redBlock = Join(Bytes16({0xF800, 0x001F}), Bytes32({0x00000000}));
    // Expected values are the stored channels scaled to 0 to 255. R5G6B5 0x8408 holds 16, 32 and
    // 8: 16/31 gives 132, 32/63 gives 130 and 8/31 gives 66. Signed formats divide by their
    // largest positive value, so 0x40 in V8U8 is 64/127, about 128. Colour channels missing from
    // the float and two-channel formats read as 255, luminance fills red, green and blue, and A8
    // gives black. DXT3 alpha has four bits: 8 of 15 gives 136.
    const std::vector<SFormatCase> cases = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, {0x40, 0x80, 0xC0, 0x20}, {0xC0, 0x80, 0x40, 0x20}, 0},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, {0x40, 0x80, 0xC0, 0x20}, {0xC0, 0x80, 0x40, 0xFF}, 0},
        {"A8B8G8R8", D3DFMT_A8B8G8R8, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}, 0},
        {"R5G6B5", D3DFMT_R5G6B5, Bytes16({0x8408}), {132, 130, 66, 0xFF}, 1},
        {"A1R5G5B5", D3DFMT_A1R5G5B5, Bytes16({0x03E0}), {0, 0xFF, 0, 0}, 0},
        {"X1R5G5B5", D3DFMT_X1R5G5B5, Bytes16({0x03E0}), {0, 0xFF, 0, 0xFF}, 0},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, Bytes16({0x1234}), {0x22, 0x33, 0x44, 0x11}, 0},
        {"A8L8", D3DFMT_A8L8, {0x80, 0x40}, {0x80, 0x80, 0x80, 0x40}, 0},
        {"L8", D3DFMT_L8, {0x60}, {0x60, 0x60, 0x60, 0xFF}, 0},
        {"A8", D3DFMT_A8, {0x70}, {0, 0, 0, 0x70}, 0},
        {"L16", D3DFMT_L16, Bytes16({0x8000}), {128, 128, 128, 0xFF}, 1},
        {"V8U8", D3DFMT_V8U8, {0x40, 0x20}, {128, 64, 0xFF, 0xFF}, 1},
        {"Q8W8V8U8", D3DFMT_Q8W8V8U8, {0x40, 0x20, 0x10, 0x7F}, {128, 64, 32, 0xFF}, 1},
        {"V16U16", D3DFMT_V16U16, Bytes16({0x4000, 0x2000}), {128, 64, 0xFF, 0xFF}, 1},
        {"G16R16", D3DFMT_G16R16, Bytes16({0xFFFF, 0x0000}), {0xFF, 0, 0xFF, 0xFF}, 0},
        {"R16F", D3DFMT_R16F, Bytes16({0x3800}), {128, 0xFF, 0xFF, 0xFF}, 1},
        {"G16R16F", D3DFMT_G16R16F, Bytes16({0x3400, 0x3A00}), {64, 191, 0xFF, 0xFF}, 1},
        {"A16B16G16R16F", D3DFMT_A16B16G16R16F, Bytes16({0x3C00, 0x3800, 0x3400, 0x0000}), {0xFF, 128, 64, 0}, 1},
        {"R32F", D3DFMT_R32F, Floats({0.5f}), {128, 0xFF, 0xFF, 0xFF}, 1},
        {"A32B32G32R32F", D3DFMT_A32B32G32R32F, Floats({0.25f, 0.5f, 0.75f, 1.0f}), {64, 128, 191, 0xFF}, 1},
        {"A2R10G10B10",
         D3DFMT_A2R10G10B10,
         Bytes32({(3u << 30) | (1023u << 20) | (512u << 10)}),
         {0xFF, 128, 0, 0xFF},
         1},
        {"A2B10G10R10", D3DFMT_A2B10G10R10, Bytes32({(3u << 30) | (512u << 10) | 1023u}), {0xFF, 128, 0, 0xFF}, 1},
        // DXT1, four colours: index 2 is two thirds of red and a third of blue.
        {"DXT1", D3DFMT_DXT1, Join(Bytes16({0xF800, 0x001F}), Bytes32({0xAAAAAAAA})), {170, 0, 85, 0xFF}, 2},
        // DXT1, three colours and transparent black at index 3.
        {"DXT1-alpha", D3DFMT_DXT1, Join(Bytes16({0x001F, 0xF800}), Bytes32({0xFFFFFFFF})), {0, 0, 0, 0}, 2},
        {"DXT3", D3DFMT_DXT3, Join(std::vector<uint8_t>(8, 0x88), redBlock), {0xFF, 0, 0, 136}, 2},
        // DXT5, eight alphas: index 2 is six sevenths of 255.
        {"DXT5", D3DFMT_DXT5, Join(AlphaBlock(255, 0, 2), redBlock), {0xFF, 0, 0, 219}, 2},
    };
    // As large as the textures below, so each target pixel samples one texel.
    UseTarget(4, 4);
    for (const SFormatCase& c : cases) {
        SCOPED_TRACE(c.szName);
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, c.eFormat, D3DPOOL_MANAGED, &pTexture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(pTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // A 4x4 texture is a single block in these formats, so the bytes are copied once. Other
        // formats get one copy for each of the sixteen pixels.
        const bool bBlock = c.eFormat == D3DFMT_DXT1 || c.eFormat == D3DFMT_DXT3 || c.eFormat == D3DFMT_DXT5;
        const size_t uRows = bBlock ? 1 : 4;
        const size_t uPerRow = bBlock ? 1 : 4;
        // Rows are placed by Pitch, since the layer may pad a row beyond the bytes its pixels
        // need.
        for (size_t y = 0; y < uRows; ++y)
            for (size_t x = 0; x < uPerRow; ++x)
                std::memcpy(
                    static_cast<uint8_t*>(locked.pBits) + y * static_cast<size_t>(locked.Pitch) + x * c.texel.size(),
                    c.texel.data(), c.texel.size());
        ASSERT_EQ(pTexture->UnlockRect(0), D3D_OK);
        // Replaces the result of the previous format, so a draw that fails to show cannot pass on
        // old pixels. Alpha blending is off, so the sampled alpha is written as it is.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        m_pDevice->SetTexture(0, pTexture);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0.5f, 0xFFFFFFFF), D3D_OK);
        const std::vector<uint8_t> rgba = CTestDevice::Read(m_pTarget);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            for (size_t ch = 0; ch < 4; ++ch)
                ASSERT_NEAR(rgba[i + ch], c.aExpected[ch], c.uTolerance) << "pixel " << i / 4 << " channel " << ch;
        }
        // Unbound before the release, so the device does not hold the texture while the next
        // format is tested.
        m_pDevice->SetTexture(0, nullptr);
        pTexture->Release();
    }
}

TEST_F(D3D9Draw, ARepeatedDepthClearStillClearsWhatADrawWroteBetween) {
    UseTarget(8, 8);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);  // changes nothing
    // Blue, so LitCount does not see it; it is drawn to leave 0.25 in the depth buffer.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.25f, 0xFF0000FF);
    // The same depth clear after the draw: the farther quad passes again.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    // At 0.75 this fails LESSEQUAL against the 0.25 left by the blue quad. All 64 pixels pass just
    // if the repeated clear really brought the depth back to 1.0.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.75f, 0xFFFF0000);
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 64u);
    // The same values over the whole viewport after a clear of its left half are another clear.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.0f, 0);
    // The depth is now 0.0 everywhere and just the left four columns are raised to 1.0. The last
    // clear repeats that value over all eight columns; if it were left out because the value is
    // the same, the quad at 0.5 would fail on the right half and 32 pixels would be lit instead of
    // 64.
    D3DVIEWPORT9 left{0, 0, 4, 8, 0.0f, 1.0f};
    m_pDevice->SetViewport(&left);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    D3DVIEWPORT9 whole{0, 0, 8, 8, 0.0f, 1.0f};
    m_pDevice->SetViewport(&whole);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 64u);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

TEST_F(D3D9Draw, ARepeatedColourClearStillClearsWhatADrawOrCopyWroteBetween) {
    UseTarget(8, 8);
    // Counts pixels that are blue and not red. The red condition keeps out white or purple pixels,
    // which would also have a high blue byte.
    const auto blue = [](const std::vector<uint8_t>& rgba) {
        uint32_t n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) n += rgba[i + 2] > 128 && rgba[i] < 128 ? 1 : 0;
        return n;
    };
    // A draw between two equal clears: the second one clears it again.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    EXPECT_EQ(blue(CTestDevice::Read(m_pTarget)), 64u);
    // A copy into the target between them.
    IDirect3DTexture9* pOtherTexture = nullptr;
    IDirect3DSurface9* pOther = CTestDevice::MakeTarget(8, 8, &pOtherTexture);
    ASSERT_NE(pOther, nullptr);
    m_pDevice->SetRenderTarget(0, pOther);
    // Fills the other target with red, which the StretchRect below copies over the blue of the
    // tested target.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    m_pDevice->SetRenderTarget(0, m_pTarget);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(m_pDevice->StretchRect(pOther, nullptr, m_pTarget, nullptr, D3DTEXF_POINT), D3D_OK);
    // Same colour and area as the clear before the copy. Leaving it out would keep the copied red,
    // and the count would be 0.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    EXPECT_EQ(blue(CTestDevice::Read(m_pTarget)), 64u);
    // A draw into another target leaves this one as it was: the equal clear
    // changes nothing, and an area larger than the last one's is cleared.
    m_pDevice->SetRenderTarget(0, pOther);
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    m_pDevice->SetRenderTarget(0, m_pTarget);
    // Turns the whole target red again, so the left-half clear that follows shows as exactly 32
    // blue pixels.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    D3DVIEWPORT9 left{0, 0, 4, 8, 0.0f, 1.0f};
    m_pDevice->SetViewport(&left);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    EXPECT_EQ(blue(CTestDevice::Read(m_pTarget)), 32u);
    D3DVIEWPORT9 whole{0, 0, 8, 8, 0.0f, 1.0f};
    m_pDevice->SetViewport(&whole);
    // The colour matches the last clear but the area is twice as large: the right half is still
    // red and must be cleared now.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    EXPECT_EQ(blue(CTestDevice::Read(m_pTarget)), 64u);
    // A repeated colour with new depth values still clears the depth.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 0.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // The depth was just cleared to 0.0, so a red quad at 0.5 fails and the target stays blue. Had
    // the clear been left out for its repeated colour, the older, larger depth would let the red
    // through.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    EXPECT_EQ(blue(CTestDevice::Read(m_pTarget)), 64u);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    pOther->Release();
    pOtherTexture->Release();
}

TEST_F(D3D9Draw, ARepeatedStencilClearStillClearsWhatAStencilDrawOrAPartialClearWroteBetween) {
    UseTarget(8, 8);
    // Blacks out the target, draws red where the stencil equals dwRef and returns how many pixels
    // passed. KEEP leaves the stencil as it was, so checks can follow each other without changing
    // what the next one sees. The stencil test is off again on return.
    const auto passesStencilOf = [this](DWORD dwRef) {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        m_pDevice->SetRenderState(D3DRS_STENCILREF, dwRef);
        Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
        m_pDevice->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        return LitCount(CTestDevice::Read(m_pTarget));
    };
    // Draws without the stencil test leave it as cleared: the stencil-only clear
    // that follows (left out) and the stencil agree.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 1);
    // The stencil test is off for this draw, so the stencil keeps the 1 it was cleared to.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 1);
    EXPECT_EQ(passesStencilOf(1), 64u);
    // A draw that replaces the stencil: the same clear clears again.
    m_pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // ALWAYS with REPLACE writes the reference value 2 to all pixels of the quad, whatever the
    // stencil held.
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_pDevice->SetRenderState(D3DRS_STENCILREF, 2);
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    m_pDevice->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    // Confirms that the draw really wrote 2. Without this the next clear to 1 could be left out
    // and the check after it would still pass.
    EXPECT_EQ(passesStencilOf(2), 64u);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 1);
    EXPECT_EQ(passesStencilOf(1), 64u);
    // A clear of a rectangle to another value, then the whole stencil again.
    const D3DRECT rect{0, 0, 4, 8};
    // Puts 3 into the left four columns, 4 by 8 or 32 pixels, while the right half keeps 1. The
    // next clear to 1 must therefore not be judged by the right half or by the last full clear.
    m_pDevice->Clear(1, &rect, D3DCLEAR_STENCIL, 0, 1.0f, 3);
    EXPECT_EQ(passesStencilOf(3), 32u);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 1);
    EXPECT_EQ(passesStencilOf(1), 64u);
    // A stencil held under a depth that is not: the depth is cleared.
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Lowers the depth to 0.25 and leaves the stencil at 1, so of the two parts in the next clear
    // just the depth has changed.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.25f, 0xFFFF0000);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 1);
    // The check draws at 0.5, which passes a depth of 1.0 and fails 0.25. Leaving the whole clear
    // out because the stencil already matches would give 0 pixels.
    EXPECT_EQ(passesStencilOf(1), 64u) << "the farther quad passes the cleared depth";
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

// A depth-only clear is made at the first draw that tests the depth, or replaced
// by a later clear that covers it: what the depth test sees is as if each
// clear had been made at once.
TEST_F(D3D9Draw, AWaitingDepthClearGivesTheDepthTestWhatEachClearAskedFor) {
    // One row describes one or two clears over a depth of 0.25, and the number of pixels that a
    // quad at 0.5 must then light.
    struct SCase {
        const char* szWhat;
        float fFirstZ;
        UINT uFirstWidth;  // the first clear's viewport width (of 8)
        DWORD dwSecond;    // the second clear's parts; 0: none
        float fSecondZ;
        UINT uSecondWidth;
        uint32_t uLit;  // quads at depth 0.5 over the whole target that pass LESSEQUAL
    };
    // A quad at 0.5 passes where the depth ended at 1.0 and fails at 0.0 or 0.25. In the third row
    // 0.0 goes everywhere and 1.0 over four columns, so 4 by 8 or 32 pixels pass. In the fifth row
    // the second clear touches the stencil alone; its 1.0 is not used, the depth stays 0.0 and
    // nothing passes. In the last row the later clear covers the whole target, so all 64 pass.
    const SCase aCases[] = {
        {"one clear, a draw without the depth test between", 1.0f, 8, 0, 0.0f, 8, 64},
        {"a clear covered by a later one", 0.0f, 4, D3DCLEAR_ZBUFFER, 1.0f, 8, 64},
        {"a clear only partly covered by a later one", 0.0f, 8, D3DCLEAR_ZBUFFER, 1.0f, 4, 32},
        {"a later depth and stencil clear over a part", 0.0f, 8, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 1.0f, 4, 32},
        {"a later stencil clear", 0.0f, 8, D3DCLEAR_STENCIL, 1.0f, 8, 0},
        {"a depth and stencil clear whose stencil holds its value", 0.0f, 4, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 1.0f,
         8, 64},
    };
    UseTarget(8, 8);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A depth the clears below must replace.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.25f, 0);
        // The depth starts at 0.25, which the quad at 0.5 fails. A pixel lit at the end therefore
        // shows that one of the following clears reached the depth there.
        D3DVIEWPORT9 first{0, 0, c.uFirstWidth, 8, 0.0f, 1.0f};
        m_pDevice->SetViewport(&first);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, c.fFirstZ, 0);
        if (c.dwSecond != 0) {
            D3DVIEWPORT9 second{0, 0, c.uSecondWidth, 8, 0.0f, 1.0f};
            m_pDevice->SetViewport(&second);
            m_pDevice->Clear(0, nullptr, c.dwSecond, 0, c.fSecondZ, 0);
        }
        D3DVIEWPORT9 whole{0, 0, 8, 8, 0.0f, 1.0f};
        // The draws and the colour clear below need the whole target again; the smaller viewports
        // were for the depth clears alone.
        m_pDevice->SetViewport(&whole);
        // Drawn without the depth test, then black again: the depth is not touched.
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // With D3DRS_ZENABLE off Direct3D neither tests nor writes the depth, so this 0.9 must not
        // reach the buffer or disturb a clear that is still waiting.
        Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.9f, 0xFFFF0000);
        // Clears the colour alone, so the red quad above is not counted and the depth clears
        // remain to be seen by the next draw.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        // The first draw of this row that tests the depth, so the clears must have taken effect in
        // their order by now.
        Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
        EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), c.uLit);
        // Off again, so that the next row also begins without the depth test.
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }
}

TEST_F(D3D9Draw, DepthAndStencilRejectWhatTheyShould) {
    UseTarget(8, 8);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.5f, 1);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Farther than the cleared depth: rejected; nearer: drawn.
    Quad(-0.5f, -0.5f, 3.5f, 7.5f, 0.75f, 0xFFFF0000);
    // The first quad covers columns 0 to 3 at 0.75 and fails against 0.5; this one covers columns
    // 4 to 7 at 0.25 and passes.
    Quad(3.5f, -0.5f, 7.5f, 7.5f, 0.25f, 0xFFFF0000);
    std::vector<uint8_t> rgba = CTestDevice::Read(m_pTarget);
    // Pixel (1, 2) lies in the rejected half and pixel (6, 2) in the drawn one. The index is row
    // times width plus column, times four bytes.
    EXPECT_EQ(rgba[(2 * 8 + 1) * 4], 0);
    EXPECT_EQ(rgba[(2 * 8 + 6) * 4], 0xFF);
    // The nearer quad wrote its depth: an equal-depth quad passes LESSEQUAL, a farther one does not.
    Quad(3.5f, -0.5f, 7.5f, 7.5f, 0.3f, 0xFF0000FF);
    rgba = CTestDevice::Read(m_pTarget);
    // The blue quad at 0.3 is nearer than the cleared 0.5 but farther than the 0.25 written since.
    // No blue here shows that the red quad stored its depth.
    EXPECT_EQ(rgba[(2 * 8 + 6) * 4 + 2], 0);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    // Clears the colour alone, so the stencil still holds the 1 from the start of the test.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_pDevice->SetRenderState(D3DRS_STENCILREF, 2);
    // The reference 2 does not equal the stored 1, so nothing is drawn. With the reference 1 the
    // same quad fills the target.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 0u);
    m_pDevice->SetRenderState(D3DRS_STENCILREF, 1);
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 64u);
}

TEST_F(D3D9Draw, ViewportScissorAndHalfPixelClipToThePixel) {
    UseTarget(16, 16);
    // Direct3D's classic quad: -0.5 to 7.5 covers pixels 0 to 7 exactly.
    Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFF0000);
    RECT lit;
    std::vector<uint8_t> rgba = CTestDevice::Read(m_pTarget);
    ASSERT_TRUE(LitRect(rgba, lit));
    EXPECT_EQ(lit.left, 0);
    EXPECT_EQ(lit.top, 0);
    EXPECT_EQ(lit.right, 8);
    EXPECT_EQ(lit.bottom, 8);
    EXPECT_EQ(LitCount(rgba), 64u);

    // Edges through pixel centres follow the top-left rule: top and left pixels in, bottom and right out.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Pixel centres lie at whole numbers in Direct3D 9. The edge at 2 takes pixel 2 in and the
    // edge at 6 leaves pixel 6 out, so columns and rows 2 to 5 are lit: 16 pixels.
    Quad(2.0f, 2.0f, 6.0f, 6.0f, 0.5f, 0xFFFF0000);
    rgba = CTestDevice::Read(m_pTarget);
    ASSERT_TRUE(LitRect(rgba, lit));
    EXPECT_EQ(lit.left, 2);
    EXPECT_EQ(lit.top, 2);
    EXPECT_EQ(lit.right, 6);
    EXPECT_EQ(lit.bottom, 6);
    EXPECT_EQ(LitCount(rgba), 16u);

    // A quad over the whole viewport fills the viewport and nothing else.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Columns 3 to 8 and rows 5 to 8, 6 by 4 or 24 pixels.
    D3DVIEWPORT9 viewport{3, 5, 6, 4, 0.0f, 1.0f};
    m_pDevice->SetViewport(&viewport);
    // Clip space spans the viewport, not the target, so the quad is given in viewport pixels with
    // the size 6 by 4. Quad would use the target's 16 by 16 and cover just a part of the viewport.
    CTestDevice::DrawQuad(-0.5f, -0.5f, 5.5f, 3.5f, 0.5f, 0xFFFF0000, 6, 4);
    rgba = CTestDevice::Read(m_pTarget);
    ASSERT_TRUE(LitRect(rgba, lit));
    EXPECT_EQ(lit.left, 3);
    EXPECT_EQ(lit.top, 5);
    EXPECT_EQ(lit.right, 9);
    EXPECT_EQ(lit.bottom, 9);
    EXPECT_EQ(LitCount(rgba), 24u);

    // The scissor rectangle cuts a full-target quad when its test is on.
    D3DVIEWPORT9 full{0, 0, 16, 16, 0.0f, 1.0f};
    m_pDevice->SetViewport(&full);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Right and bottom are exclusive: columns 2 to 6 and rows 3 to 11 stay, 5 by 9 or 45 pixels.
    const RECT scissor{2, 3, 7, 12};
    m_pDevice->SetScissorRect(&scissor);
    m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    Quad(-0.5f, -0.5f, 15.5f, 15.5f, 0.5f, 0xFFFF0000);
    rgba = CTestDevice::Read(m_pTarget);
    ASSERT_TRUE(LitRect(rgba, lit));
    EXPECT_EQ(lit.left, 2);
    EXPECT_EQ(lit.top, 3);
    EXPECT_EQ(lit.right, 7);
    EXPECT_EQ(lit.bottom, 12);
    EXPECT_EQ(LitCount(rgba), 45u);
}

TEST_F(D3D9Draw, DefaultCullKeepsClockwiseFaces) {
    UseTarget(8, 8);
    // The same mapping as in DrawQuad for a target of 8 pixels, repeated here because a single
    // triangle cannot go through that helper.
    const auto X = [](float f) { return f / 8.0f * 2.0f - 1.0f; };
    const auto Y = [](float f) { return 1.0f - f / 8.0f * 2.0f; };
    // Clockwise on screen (right, then down-left) and the same triangle anticlockwise.
    const d3d9::testing::SVertex aClockwise[3] = {{X(-0.5f), Y(-0.5f), 0.5f, 1, 0xFFFF0000, 0, 0},
                                                  {X(7.5f), Y(-0.5f), 0.5f, 1, 0xFFFF0000, 0, 0},
                                                  {X(-0.5f), Y(7.5f), 0.5f, 1, 0xFFFF0000, 0, 0}};
    // Swapping the last two corners turns the winding round and keeps the same area, so a
    // difference in the result comes from culling alone.
    const d3d9::testing::SVertex aAnticlockwise[3] = {aClockwise[0], aClockwise[2], aClockwise[1]};
    // All four corners are the same point, so no pixel is drawn. The call is needed because
    // DrawPrimitiveUP below relies on the declaration that DrawQuad sets.
    CTestDevice::DrawQuad(0, 0, 0, 0, 0, 0, 8, 8);  // sets the declaration
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, aAnticlockwise, sizeof(d3d9::testing::SVertex));
    // Drawn first, while the target is still black; after the visible triangle this count could
    // not be 0.
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 0u);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, aClockwise, sizeof(d3d9::testing::SVertex));
    // The triangle covers about half of the 64 pixels. The loose limit leaves open which pixels on
    // the slanted edge belong to it.
    EXPECT_GT(LitCount(CTestDevice::Read(m_pTarget)), 20u);
    // Removes the visible triangle, so the final count of 0 shows that the clockwise one is culled
    // under D3DCULL_CW.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, aClockwise, sizeof(d3d9::testing::SVertex));
    EXPECT_EQ(LitCount(CTestDevice::Read(m_pTarget)), 0u);
}

TEST_F(D3D9Draw, BlendedFrameMatchesItsGoldenImage) {
    UseTarget(16, 16);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202040, 1.0f, 0);
    // Opaque and drawn before blending is on. Its edges lie between pixel centres, so it covers
    // columns and rows 2 to 10 with no edge rule involved.
    Quad(1.5f, 1.5f, 10.5f, 10.5f, 0.5f, 0xFFC03010);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Covers pixels 6 to 14, so 6 to 10 overlap the first quad and the rest lies on the background
    // or beside it. Alpha 0x80 mixes about half and half: in the overlap red becomes 16 * 0.502 +
    // 192 * 0.498, about 104.
    Quad(5.5f, 5.5f, 14.5f, 14.5f, 0.5f, 0x8010C0F0);
    // An alpha-tested quad: alpha 0x30 fails GREATER 0x40.
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0x40);
    // Would paint white over rows 13 to 15 if the alpha test let it through, so a failing test
    // shows as a pale strip at the bottom of the image.
    Quad(-0.5f, 12.5f, 15.5f, 15.5f, 0.5f, 0x30FFFFFF);
    ::test::image::SImage image;
    // The size has to agree with the target, whose 16 by 16 pixels give 1024 bytes.
    image.uWidth = 16;
    image.uHeight = 16;
    image.rgba = CTestDevice::Read(m_pTarget);
    const ::test::image::SCompareResult result =
        ::test::image::CompareWithGolden(D3D9_GOLDEN_DIR, "blended_quads", image, 0);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
}

}  // namespace
