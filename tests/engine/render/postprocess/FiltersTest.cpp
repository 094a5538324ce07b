// The post-process filters: each one's program, texture slots and parameters
// in order over the fixture programs, the edge-blend's area texture, and
// images through the colour and copy filters.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/postprocess/FilterBloomX.h"
#include "engine/render/postprocess/FilterBloomY.h"
#include "engine/render/postprocess/FilterBlurX.h"
#include "engine/render/postprocess/FilterBlurY.h"
#include "engine/render/postprocess/FilterColor.h"
#include "engine/render/postprocess/FilterCopy.h"
#include "engine/render/postprocess/FilterDOF.h"
#include "engine/render/postprocess/FilterDownscale.h"
#include "engine/render/postprocess/FilterEdge.h"
#include "engine/render/postprocess/FilterEdgeBlend.h"
#include "engine/render/postprocess/FilterMLAA.h"
#include "engine/render/postprocess/FilterMerge.h"
#include "engine/render/postprocess/FilterMergeBevel.h"
#include "engine/render/postprocess/FilterMotionBlur.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/renderables/RenderableLists.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/shaders/ShaderConstantTable.h"
#include "graphics/shaders/ShaderInfo.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"

using namespace engine::render;
using namespace engine::render::postprocess;
using renderables_test::kHeight;
using renderables_test::kWidth;

namespace {

using TValue = std::array<float, 4>;

// One expected filter parameter, compared by position with what GetParam returns after Setup: the
// name as a string and each of the four floats with exact equality.
struct SParam {
    const char* szName;
    TValue value;
};

// One row of the table. The order inside slots and params matters: element i is compared with the
// filter's texture id or parameter i, so swapping two parameters in a filter fails the test even
// when their names and values are right.
struct SFilterCase {
    const char* szProgram;
    // Returns a new filter that the caller owns; the test puts it in a unique_ptr at once.
    std::function<CFilterBase*()> make;
    std::vector<int32_t> slots;
    std::vector<SParam> params;
};

// The first two values are 1/1280 and 1/720. They are compared with EXPECT_EQ, so the literals
// must give the very same floats as the filters hold.
constexpr TValue kPixelSize = {0.00078125f, 0.0013888889f, 0.0f, 0.0f};
constexpr TValue kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// Wraps the construction of a T in a function without building one yet. T needs a default
// constructor and must derive from CFilterBase, through which the test later deletes it.
template <class T>
std::function<CFilterBase*()> Make() {
    return [] { return new T(); };
}

// The table is built on the first call and then shared by reference. Its rows hold factories
// rather than filters, so no filter is constructed before a test calls make, which it does after
// Start.
const std::vector<SFilterCase>& Cases() {
    static const std::vector<SFilterCase> s_cases = {
        {"pp_downscale", Make<CFilterDownscale>(), {0}, {{"uScaleCfg", {1, 1, 0, 0}}, {"uPixelSize", kPixelSize}}},
        {"pp_blur_x", Make<CFilterBlurX>(), {0}, {{"uBlurCfg", kZero}}},
        {"pp_blur_y", Make<CFilterBlurY>(), {0}, {{"uBlurCfg", kZero}}},
        {"pp_bloom_x", Make<CFilterBloomX>(), {0}, {{"uBlurCfg", kZero}}},
        {"pp_bloom_y", Make<CFilterBloomY>(), {0}, {{"uBlurCfg", kZero}}},
        {"pp_dof", Make<CFilterDOF>(), {0, 1, 2}, {{"uDOFCfg", kZero}}},
        {"pp_color", Make<CFilterColor>(), {0}, {{"uColorFactor", {1, 1, 1, 0}}, {"uColorLevel", kZero}}},
        {"pp_copy", Make<CFilterCopy>(), {0}, {{"uSrcViewport", {0, 0, 1, 1}}}},
        {"pp_merge", Make<CFilterMerge>(), {0, 1}, {{"uMergeCfg", kZero}}},
        {"pp_mergebevel",
         Make<CFilterMergeBevel>(),
         {0, 1, 2},
         {{"uMergeCfg", kZero}, {"uLimits", kZero}, {"uToneCfg", kZero}}},
        {"pp_edge", Make<CFilterEdge>(), {0}, {{"uPixelSize", kPixelSize}}},
        {"pp_edgeblend", Make<CFilterEdgeBlend>(), {0, 1}, {{"uPixelSize", kPixelSize}}},
        {"pp_mlaa", Make<CFilterMLAA>(), {0, 1}, {{"uPixelSize", kPixelSize}}},
        {"pp_motionblur", Make<CFilterMotionBlur>(), {0, 1}, {{"uMotionBlurCfg", {0.00078125f, 0.0013888889f, 1, 0}}}},
    };
    return s_cases;
}

// The handle the program's tables give a uniform name (pixel shader first).
uint32_t HandleOf(const CFilterBase& filter, const char* szName) {
    const qvapi::windx9::TProgramInfo* pProgram = filter.GetProgram();
    // Without a program there is no table to search, and 0 stands for "no handle".
    if (pProgram == nullptr) return 0;
    qvapi::windx9::TConstantHandle h = nullptr;
    if (pProgram->pPixelShader != nullptr && pProgram->pPixelShader->pConstants != nullptr)
        h = qvapi::windx9::GetConstantHandle(pProgram->pPixelShader->pConstants, szName);
    // The vertex shader's table is searched when the pixel shader is missing, has no constants or
    // does not know the name. A uniform present in both therefore gives the pixel shader's handle.
    if (h == nullptr && pProgram->pVertexShader != nullptr && pProgram->pVertexShader->pConstants != nullptr)
        h = qvapi::windx9::GetConstantHandle(pProgram->pVertexShader->pConstants, szName);
    return qvapi::windx9::ToD3DXHandle(h);
}

// Adds the image helpers to the render fixture: Fill paints an input texture, Quad gives the
// geometry to draw with, and Read brings the output back as bytes. Tests call Start first and stop
// if it returns null.
class FiltersTest : public renderables_test::CRenderFixture {
protected:
    // Clears the rectangle of the texture to the colour.
    void Fill(CFilterTexture& texture, uint32_t uX, uint32_t uY, uint32_t uW, uint32_t uH, float fR, float fG,
              float fB) {
        CRenderSystem* pSystem = CRenderSystem::GetInstance();
        // The texture's target is pushed before the pass begins, so the viewport and the clear act
        // on it; the pop at the end must match this push to bring back the former target.
        pSystem->PushRenderTarget(texture.GetRenderTarget());
        // The viewport is what limits the clear to the rectangle. The copy test depends on this
        // when it paints four quarters of one texture in turn, as a full clear would wipe the
        // quarters before it.
        pSystem->BeginPass(SRenderViewport{uX, uY, uW, uH, 0.0f, 1.0f});
        pSystem->SetClearFlags(true, false);
        pSystem->SetClearColor(fR, fG, fB);
        pSystem->Clear();
        pSystem->EndPass();
        pSystem->PopRenderTarget();
    }
    // Reads back the target's colour surface. A failed read is reported but does not stop the
    // test, so callers check the size of the result before they index into it.
    static std::vector<uint8_t> Read(CFilterTexture& texture) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(d3d9::test::ReadTarget(qvapi::windx9::GetDevice(), texture.GetRenderTarget()->pColorSurface, rgba));
        return rgba;
    }
    qvapi::geom::CSprite* Quad() {
        qvapi::geom::CSprite* pQuad = Sprite();
        // The transform is set before Rebuild, so the rebuilt sprite is based on it and not on an
        // earlier one.
        pQuad->SetTransform(base::math::CMatrix4x4());
        pQuad->Rebuild();
        return pQuad;
    }
};

TEST_F(FiltersTest, EachFilterDeclaresItsProgramSlotsAndParametersInOrder) {
    ASSERT_NE(Start(), nullptr);
    for (const SFilterCase& c : Cases()) {
        SCOPED_TRACE(c.szProgram);
        std::unique_ptr<CFilterBase> pFilter(c.make());
        // Setup is what fills in the program, slots, parameters and handles checked below, so it
        // has to run before any of the getters.
        pFilter->Setup();
        ASSERT_NE(pFilter->GetProgram(), nullptr) << "the fixture program loads";
        // The two counts are asserted, not just expected, because the loops index the filter by
        // the table's sizes.
        ASSERT_EQ(pFilter->GetTextureCount(), c.slots.size());
        for (uint32_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(pFilter->GetTextureId(i), c.slots[i]);
        ASSERT_EQ(pFilter->GetParamCount(), c.params.size());
        for (uint32_t i = 0; i < c.params.size(); ++i) {
            const TFilterParam& param = pFilter->GetParam(i);
            EXPECT_STREQ(param.name.CStr(), c.params[i].szName);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(param.afValue[k], c.params[i].value[k]) << c.params[i].szName;
            // Needed beside the next check: HandleOf gives 0 without a program, and two zeros
            // would compare equal although nothing had been found.
            EXPECT_NE(pFilter->GetParamHandle(i), 0u) << c.params[i].szName;
            EXPECT_EQ(pFilter->GetParamHandle(i), HandleOf(*pFilter, c.params[i].szName));
        }
        // Setup leaves a filter switched off, which is why the image tests call SetEnabled before
        // they draw.
        EXPECT_FALSE(pFilter->IsEnabled());
        pFilter->Release();
    }
}

TEST_F(FiltersTest, DownscalePixelSizeAndTheSmoothingFiltersSecondSlots) {
    ASSERT_NE(Start(), nullptr);
    CFilterDownscale downscale;
    downscale.Setup();
    // Parameter 1 is uPixelSize, since the downscale filter declares uScaleCfg first.
    EXPECT_EQ(downscale.GetParam(1).afValue[0], 0.00078125f);
    EXPECT_EQ(downscale.GetParam(1).afValue[1], 0.0013888889f);
    EXPECT_EQ(downscale.GetParam(1).afValue[2], 0.0f);
    EXPECT_EQ(downscale.GetParam(1).afValue[3], 0.0f);
    EXPECT_EQ(downscale.GetParamHandle(1), HandleOf(downscale, "uPixelSize"));
    // Different handles show that each name was looked up by itself and that the two parameters do
    // not write the same constant.
    EXPECT_NE(downscale.GetParamHandle(1), downscale.GetParamHandle(0));
    EXPECT_EQ(downscale.GetValueA(), 0);
    EXPECT_EQ(downscale.GetValueB(), 0);

    CFilterMLAA mlaa;
    mlaa.Setup();
    EXPECT_EQ(mlaa.GetTexture(1), nullptr) << "MLAA's weights slot is the chain's to fill";

    // No area texture in the fixture data: a wrapper of handle 0 still fills slot 1.
    CFilterEdgeBlend edgeBlend;
    edgeBlend.Setup();
    ASSERT_EQ(edgeBlend.GetTextureCount(), 2u);
    EXPECT_EQ(edgeBlend.GetTexture(0), nullptr);
    CFilterTexture* pArea = edgeBlend.GetTexture(1);
    ASSERT_NE(pArea, nullptr);
    // The slot and the getter share one wrapper object, so releasing it has to clear both, as
    // checked after Release below.
    EXPECT_EQ(pArea, edgeBlend.GetAreaTexture());
    EXPECT_EQ(pArea->GetHandle(), nullptr);
    // The size comes from the wrapper, not from a loaded texture: it reads 128 by 128 even though
    // the handle is null.
    EXPECT_EQ(pArea->GetWidth(), 128u);
    EXPECT_EQ(pArea->GetHeight(), 128u);
    EXPECT_TRUE(pArea->IsLocked());
    EXPECT_EQ(edgeBlend.GetAreaTextureResource(), nullptr);
    edgeBlend.Release();
    EXPECT_EQ(edgeBlend.GetAreaTexture(), nullptr);
    EXPECT_EQ(edgeBlend.GetTexture(1), nullptr);
    edgeBlend.Release();  // twice: nothing left to release
}

TEST_F(FiltersTest, TheColourFilterScalesAndOffsetsItsInput) {
    ASSERT_NE(Start(), nullptr);
    CFilterTexture input(kWidth, kHeight, 0);
    CFilterTexture output(kWidth, kHeight, 0);
    ASSERT_NE(output.GetRenderTarget(), nullptr);
    // In 8-bit channels this input is 204, 102, 51, the base for the expected values below.
    Fill(input, 0, 0, kWidth, kHeight, 0.8f, 0.4f, 0.2f);
    CFilterColor filter;
    filter.Setup();
    // Parameter 0 is the factor and parameter 1 the level, in the order Setup declares them.
    struct SCase {
        TValue factor;
        TValue level;
        int aiExpected[3];
    };
    // Each channel comes out as input times factor plus level. Red halves from 204 to 102 in the
    // first case; in the second, green becomes 0.4 + 0.25 = 0.65, or 166; in the third, a zero
    // factor removes the input and the level alone gives blue 255.
    for (const SCase& c :
         {SCase{{0.5f, 1, 1, 0}, kZero, {102, 102, 51}}, SCase{{1, 1, 1, 0}, {0, 0.25f, 0, 0}, {204, 166, 51}},
          SCase{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 255}}}) {
        filter.SetParam(0, c.factor.data());
        filter.SetParam(1, c.level.data());
        // Texture, enabled state, viewport and destination are set again for each case, so no case
        // depends on what the previous draw left in the filter.
        filter.SetTexture(0, &input);
        filter.SetEnabled(true);
        filter.SetViewport(0, 0, kWidth, kHeight, 0.0f, 1.0f);
        filter.SetDestination(output.GetRenderTarget());
        DrawFilter(&filter, Quad());
        const std::vector<uint8_t> rgba = Read(output);
        ASSERT_EQ(rgba.size(), size_t{kWidth} * kHeight * 4);
        // Nine samples, with the outermost rows and columns among them, so a quad that misses an
        // edge of the target is noticed.
        for (uint32_t y : {0u, kHeight / 2, kHeight - 1}) {
            for (uint32_t x : {0u, kWidth / 2, kWidth - 1}) {
                const uint8_t* p = &rgba[(y * kWidth + x) * 4];
                // Alpha is not compared. The tolerance of 2 leaves room for rounding in the 8-bit
                // input and output.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.aiExpected[k], 2) << x << "," << y << " channel " << k;
            }
        }
    }
}

TEST_F(FiltersTest, TheCopyWindowPicksTheAskedQuarter) {
    ASSERT_NE(Start(), nullptr);
    CFilterTexture input(kWidth, kHeight, 0);
    CFilterTexture output(kWidth, kHeight, 0);
    ASSERT_NE(output.GetRenderTarget(), nullptr);
    const uint32_t w = kWidth / 2;
    const uint32_t h = kHeight / 2;
    Fill(input, 0, 0, w, h, 1, 0, 0);  // top left red
    Fill(input, w, 0, w, h, 0, 1, 0);  // top right green
    Fill(input, 0, h, w, h, 0, 0, 1);  // bottom left blue
    Fill(input, w, h, w, h, 1, 1, 1);  // bottom right white
    CFilterCopy filter;
    filter.Setup();
    struct SCase {
        // The window is the left and top offset followed by width and height, as fractions of the
        // input.
        TValue window;
        int aiExpected[3];
    };
    // With window 0.5, 0, 0.5, 0.5 the centre of the output reads the input at 0.5 + 0.5 * 0.5 =
    // 0.75 across and 0.25 down, which lies in the green quarter.
    for (const SCase& c :
         {SCase{{0, 0, 0.5f, 0.5f}, {255, 0, 0}}, SCase{{0.5f, 0, 0.5f, 0.5f}, {0, 255, 0}},
          SCase{{0, 0.5f, 0.5f, 0.5f}, {0, 0, 255}}, SCase{{0.5f, 0.5f, 0.5f, 0.5f}, {255, 255, 255}}}) {
        SCOPED_TRACE(testing::Message() << "window " << c.window[0] << ", " << c.window[1]);
        filter.SetParam(0, c.window.data());
        filter.SetTexture(0, &input);
        filter.SetEnabled(true);
        filter.SetViewport(0, 0, kWidth, kHeight, 0.0f, 1.0f);
        filter.SetDestination(output.GetRenderTarget());
        DrawFilter(&filter, Quad());
        const std::vector<uint8_t> rgba = Read(output);
        ASSERT_EQ(rgba.size(), size_t{kWidth} * kHeight * 4);
        // Away from the borders the point-sampled window shows one quarter only.
        for (uint32_t y : {2u, kHeight / 2, kHeight - 3}) {
            for (uint32_t x : {2u, kWidth / 2, kWidth - 3}) {
                const uint8_t* p = &rgba[(y * kWidth + x) * 4];
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.aiExpected[k], 2) << x << "," << y << " channel " << k;
            }
        }
    }
}

}  // namespace
