// Screen quads on the headless device with the built-in "shader_hud": the
// glow passes, the filter and blend choices, the 3D defaults restored, and
// nothing at all without the program.
#include <gtest/gtest.h>

#include <string>

#include "DrawDeviceFixture.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/draw/ScreenQuad.h"
#include "graphics/programs/ProgramManager.h"
#include "graphics/sprites/OutputSize.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/TestControls.h"

using namespace qvapi;
using draw_test::CountCalls;
using draw_test::SImage;

namespace {

// Plugged in as the output size source in SetUp, so code that asks for the output size gets the
// fixture's target size.
void OutputSize(uint32_t& uWidth, uint32_t& uHeight) {
    uWidth = draw_test::kWidth;
    uHeight = draw_test::kHeight;
}

// The value starts at 0, so a query that writes nothing also reads as 0.
d3d9::DWORD RenderState(d3d9::D3DRENDERSTATETYPE eState) {
    d3d9::DWORD dw = 0;
    windx9::GetDevice()->GetRenderState(eState, &dw);
    return dw;
}

d3d9::DWORD SamplerState(d3d9::D3DSAMPLERSTATETYPE eType) {
    d3d9::DWORD dw = 0;
    windx9::GetDevice()->GetSamplerState(0, eType, &dw);
    return dw;
}

// Channel 0 is the top byte and alpha the lowest: 0x204010FF gives 32, 64 and 16 for k = 0 to 2.
// The result is signed so that EXPECT_NEAR can subtract without wrapping.
int Channel(uint32_t uPixel, uint32_t k) { return static_cast<int>((uPixel >> (24 - 8 * k)) & 0xFFu); }

// A quad over the whole view (a sprite's buffers) with a white texture,
// blending additively; its corners are (0.125, 0.25, 0.0625, 1).
class ScreenQuadDrawTest : public draw_test::CDrawDeviceTest {
protected:
    void SetUp() override {
        draw_test::CDrawDeviceTest::SetUp();
        geom::SetOutputSizeSource(&OutputSize);
        // On a 0 to 255 scale these are about 32, 64 and 16. They are small and distinct, so the
        // number of additive draws can be read back from a pixel.
        for (int32_t iCorner = 0; iCorner < 4; ++iCorner)
            m_sprite.SetCornerColour(iCorner, 0.125f, 0.25f, 0.0625f, 1.0f);
        m_sprite.Rebuild();
        const uint8_t kPixel[4] = {255, 255, 255, 255};
        const uint32_t uLevelSize = sizeof kPixel;
        windx9::AllocTexture(1, 1, 1, windx9::MakeTextureFormatCode(1, 2), kPixel, &uLevelSize, &m_pTexture);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the texture for null.
        ASSERT_NE(m_pTexture, nullptr);
        m_quad.pVertexBuffer = m_sprite.GetVertexBuffer();
        m_quad.pIndexBuffer = m_sprite.GetIndexBuffer();
        m_quad.pTexture = m_pTexture;
        m_quad.uBlendOperation = 0;  // add
        // One and one with add gives source plus target, so over black n draws leave n times the
        // colour, up to 255.
        m_quad.uSourceBlend = 1;     // one
        m_quad.uDestBlend = 1;
        m_quad.fValue = 1.0f;
        m_params.afValues[2] = 1.0f;
        m_params.afValues[3] = 1.0f;
    }
    void TearDown() override {
        if (m_pTexture != nullptr) windx9::FreeTexture(m_pTexture);
        // The source is set outside this object and would outlast the test, so it is taken out
        // again.
        geom::SetOutputSizeSource(nullptr);
        draw_test::CDrawDeviceTest::TearDown();
    }
    // Draws the quad on the cleared target with the recorder on.
    SImage Draw(bool bBlendOff, std::vector<std::string>& calls) {
        // The recorder starts after the target is set up and its calls are taken before EndTarget,
        // so the list holds the calls of DrawScreenQuad alone.
        BeginTarget();
        d3d9::test::EnableCallRecorder(true);
        draw::DrawScreenQuad(m_quad, m_params, bBlendOff);
        calls = d3d9::test::TakeRecordedCalls();
        d3d9::test::EnableCallRecorder(false);
        return EndTarget();
    }
    // Reads the device after a draw. The fixture's quad asks for a destination factor of one, so
    // finding zero here shows that the factor was put back and not just left alone.
    void ExpectDefaultsRestored() {
        EXPECT_EQ(RenderState(d3d9::D3DRS_ZENABLE), 1u);
        EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHABLENDENABLE), 0u);
        EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHATESTENABLE), 0u);
        EXPECT_EQ(RenderState(d3d9::D3DRS_CULLMODE), static_cast<d3d9::DWORD>(d3d9::D3DCULL_CW));
        EXPECT_EQ(RenderState(d3d9::D3DRS_BLENDOP), static_cast<d3d9::DWORD>(d3d9::D3DBLENDOP_ADD));
        EXPECT_EQ(RenderState(d3d9::D3DRS_SRCBLEND), static_cast<d3d9::DWORD>(d3d9::D3DBLEND_ONE));
        EXPECT_EQ(RenderState(d3d9::D3DRS_DESTBLEND), static_cast<d3d9::DWORD>(d3d9::D3DBLEND_ZERO));
    }

    geom::CSprite m_sprite;
    windx9::TTextureInfo* m_pTexture = nullptr;
    draw::SScreenQuad m_quad;
    draw::SScreenQuadParams m_params;
};

TEST_F(ScreenQuadDrawTest, AGlowingQuadIsDrawnFiveTimesAndTheDefaultsComeBack) {
    ASSERT_NE(NameProgram("shader_hud"), nullptr);
    struct SCase {
        uint32_t uGlow;
        size_t uDraws;
        int aiChannels[3];  // additive: the colour once per draw
    } aCases[] = {{0, 1, {32, 64, 16}}, {1, 5, {159, 255, 80}}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.uGlow);
        m_quad.uGlow = c.uGlow;
        std::vector<std::string> calls;
        const SImage image = Draw(false, calls);
        EXPECT_EQ(CountCalls(calls, "DrawIndexedPrimitive"), c.uDraws);
        // The quad fills the view: its corners and its middle.
        for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{99u, 9u}, std::pair{50u, 5u}}) {
            for (uint32_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(Channel(image.At(x, y), k), c.aiChannels[k], 2) << x << "," << y << " channel " << k;
            }
        }
        ExpectDefaultsRestored();
    }
}

TEST_F(ScreenQuadDrawTest, OnlyAnUnblendedQuadFiltersLinearlyAndBlendingEndsOff) {
    ASSERT_NE(NameProgram("shader_hud"), nullptr);
    struct SCase {
        bool bBlendOff;
        uint8_t bLinear;
        d3d9::DWORD dwFilter;
    } aCases[] = {{true, 1, d3d9::D3DTEXF_LINEAR},
                  {true, 0, d3d9::D3DTEXF_POINT},
                  {false, 1, d3d9::D3DTEXF_POINT},
                  {false, 0, d3d9::D3DTEXF_POINT}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(std::to_string(c.bBlendOff) + "/" + std::to_string(c.bLinear));
        m_quad.bLinearFilter = c.bLinear;
        std::vector<std::string> calls;
        const SImage image = Draw(c.bBlendOff, calls);
        EXPECT_EQ(SamplerState(d3d9::D3DSAMP_MAGFILTER), c.dwFilter);
        EXPECT_EQ(SamplerState(d3d9::D3DSAMP_MINFILTER), c.dwFilter);
        EXPECT_EQ(SamplerState(d3d9::D3DSAMP_MIPFILTER), static_cast<d3d9::DWORD>(d3d9::D3DTEXF_NONE));
        // Blending was on only for the blended quad; either way it is off afterwards.
        EXPECT_EQ(CountCalls(calls, "SetRenderState(27, 1)"), c.bBlendOff ? 0u : 1u);
        // In the recorded call counted above, 27 is the number of D3DRS_ALPHABLENDENABLE, the
        // state read back here.
        EXPECT_EQ(RenderState(d3d9::D3DRS_ALPHABLENDENABLE), 0u);
        // Over black, adding and replacing give the same green of 64, so one expectation serves
        // all four cases.
        EXPECT_NEAR(Channel(image.At(50, 5), 1), 64, 2);
    }
}

TEST_F(ScreenQuadDrawTest, WithoutTheHudProgramNothingReachesTheDevice) {
    // Asks for the glow passes too, so a missing program has to stop those as well as the plain
    // draw.
    m_quad.uGlow = 1;
    std::vector<std::string> calls;
    const SImage image = Draw(false, calls);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list. An empty list rules out state changes as well as draws.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(image.At(50, 5), 0x000000FFu);
    EXPECT_EQ(core::CProgramManager::GetInstance()->GetCurrentProgram(), nullptr);
}

}  // namespace
