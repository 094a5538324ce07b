// The HUD slots' service: the brightness of a colour factor, its options,
// and its three ways of laying a white HUD square over a red frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureItem.h"
#include "RenderFixture.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/renderItems/RenderItemCodes.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/render/services/PostprocessStep.h"
#include "graphics/d3d9/DeviceContext.h"
#include "graphics/sprites/Sprite.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"

using base::global::CStrId;
using engine::render::CRenderSystem;
using engine::render::IRenderItem;
using engine::render::SRenderViewport;
using engine::render::postprocess::CFilterTexture;
using engine::render::services::CPostprocessStd2DRenderDrawService;
using renderables_test::kHeight;
using renderables_test::kWidth;

namespace {

// Global because the step observer is a plain function pointer and cannot carry a place to write
// to.
std::vector<std::string> g_steps;
// Stores a copy of the name, so the list does not depend on how long the service's string lives.
void Observe(const char* szStep) { g_steps.emplace_back(szStep); }

// The expected numbers fit v = (1 + 2 x largest channel) / 3. Up to 1 the result is v itself: a
// largest channel of 0.5 gives 0.6667. Above 1 it is 1.2 v - 0.2 with v held at 2, so a channel of
// 5 gives 2.2. The fourth value has no say, as the row with 7 shows.
TEST(PostprocessHudBrightnessTest, FollowsTheLargestChannel) {
    struct SCase {
        float afFactor[4];
        float fExpected;
        float fTolerance;
    };
    // A tolerance of 0 asks for the exact float. That matters for 1, since the choice of path
    // depends on hitting it exactly.
    const SCase aCases[] = {
        {{1, 1, 1, 0}, 1.0f, 0.0f},  // exactly 1: the straight path
        {{1, 1, 1, 7}, 1.0f, 0.0f},           {{0, 0, 0, 1}, 0.3333333f, 1e-5f},
        {{2, 0, 0, 1}, 1.8f, 1e-4f},                                       // v = 1.6667 in the 1.2 v - 0.2 band
        {{0, 0.5f, 0, 1}, 0.6666667f, 1e-5f}, {{0, 0, 5, 1}, 2.2f, 0.0f},  // v >= 2
    };
    for (const SCase& c : aCases) {
        EXPECT_NEAR(CPostprocessStd2DRenderDrawService::GetHudBrightness(c.afFactor), c.fExpected, c.fTolerance)
            << c.afFactor[0] << " " << c.afFactor[1] << " " << c.afFactor[2];
    }
}

TEST(PostprocessHudOptionsTest, SceneBlendIsClampedAndTheColourFactorKept) {
    CPostprocessStd2DRenderDrawService service(0);
    EXPECT_EQ(service.GetSceneBlend(), 1.0f);
    const CStrId blend("SCENE_BLEND");
    // Below 0 becomes 0, above 1 becomes 1, and values between are kept. 0.25 comes last because
    // the final check of this test relies on it still being set.
    for (const auto& c : std::vector<std::pair<float, float>>{{-1.0f, 0.0f}, {3.0f, 1.0f}, {0.25f, 0.25f}}) {
        const float afValue[4] = {c.first, 0, 0, 0};
        service.SetOption(blend, afValue);
        EXPECT_EQ(service.GetSceneBlend(), c.second) << c.first;
    }
    // A negative value and values above 1 must come back unchanged: unlike the blend, the factor
    // is not clamped when it is set.
    const float afFactor[4] = {2.0f, -1.0f, 0.5f, 9.0f};
    service.SetOption(CStrId("COLOR_FACTOR"), afFactor);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(service.GetColorFactor()[i], afFactor[i]);
    // An unknown name must change nothing. Had it been taken for the blend, the 2 in front would
    // have been clamped to 1 and the 0.25 lost.
    service.SetOption(CStrId("SOMETHING_ELSE"), afFactor);
    EXPECT_EQ(service.GetSceneBlend(), 0.25f);
}

class PostprocessHudTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        g_steps.clear();
        // The observer is shared by the whole process, so it is set for each test and taken away
        // again in TearDown; otherwise later tests would go on filling the list.
        engine::render::services::SetPostprocessStepObserver(&Observe);
    }
    void TearDown() override {
        engine::render::services::SetPostprocessStepObserver(nullptr);
        CRenderFixture::TearDown();
    }
    // The previous main target cleared red.
    void RedFrame(CRenderSystem& system) {
        // The previous target is the one the HUD is laid over, so the red goes there. The push and
        // the pop must pair up, because the test later expects a render target depth of 0.
        system.PushRenderTarget(system.GetPreviousTarget()->GetRenderTarget());
        system.BeginPass(SRenderViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
        system.SetClearFlags(true, true);
        system.SetClearColor(1.0f, 0.0f, 0.0f);
        system.Clear();
        system.EndPass();
        system.PopRenderTarget();
    }
    static std::vector<uint8_t> Read(CFilterTexture* pTexture) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(
            d3d9::test::ReadTarget(qvapi::windx9::GetDevice(), pTexture->GetRenderTarget()->pColorSurface, rgba));
        return rgba;
    }
    // A pixel starts at (y x width + x) x 4. The size check returns before a short image could be
    // indexed, and the 3 levels of tolerance cover rounding, as when half of 255 is stored as 127
    // or 128.
    static void ExpectPixel(const std::vector<uint8_t>& rgba, uint32_t x, uint32_t y, int r, int g, int b) {
        ASSERT_EQ(rgba.size(), size_t{kWidth} * kHeight * 4);
        const uint8_t* p = &rgba[(y * kWidth + x) * 4];
        EXPECT_NEAR(p[0], r, 3) << x << "," << y;
        EXPECT_NEAR(p[1], g, 3) << x << "," << y;
        EXPECT_NEAR(p[2], b, 3) << x << "," << y;
    }
};

// Runs each path over a fresh red frame and checks the steps taken, whether the targets moved on,
// and the resulting pixels.
TEST_F(PostprocessHudTest, TheThreePathsLayTheHudOverTheFrame) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    base::global::CRntVector<IRenderItem*> items;
    // At start both indices are 0; after one advance the current and previous targets differ.
    pSystem->AdvanceTarget();
    items.PushBack(Item(engine::render::E_RENDER_CATEGORY_SPRITE, 1, Sprite()));  // white, the middle quarter
    d3d9::D3DVIEWPORT9 viewport{};
    viewport.Width = kWidth;
    viewport.Height = kHeight;

    struct SCase {
        const char* szName;
        float fBlend;
        float afFactor[4];
        std::vector<std::string> steps;
        // Mixing writes its result to the other target, so only that path moves the targets on.
        // The other two draw straight onto the frame.
        bool bAdvances;
        int aiInside[3];    // the square's middle
        bool bClearsFrame;  // a colour clear wipes the frame itself
    };
    // A brightness other than 1 decides the path before the blend does: "brightened" has blend 0.5
    // and still takes a single step. Mixed: half white over red gives 255, 128, 128. Darkened:
    // factor 0 gives brightness 1/3, and 255 / 3 = 85. Brightened: 1.8 times white stops at 255.
    const SCase aCases[] = {
        {"straight", 1.0f, {1, 1, 1, 1}, {"DRAW_HUD_PASS"}, false, {255, 255, 255}, true},
        {"mixed",
         0.5f,
         {1, 1, 1, 1},
         {"COPY_RENDER_IMAGE", "DRAW_HUD_PASS", "MIX_RENDER_IMAGES"},
         true,
         {255, 128, 128},
         false},
        {"darkened", 1.0f, {0, 0, 0, 1}, {"DRAW_HUD_PASS"}, false, {85, 85, 85}, false},
        {"brightened", 0.5f, {2, 0, 0, 1}, {"DRAW_HUD_PASS"}, false, {255, 255, 255}, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        // A new service for each case, so no option carries over from the row before.
        CPostprocessStd2DRenderDrawService service(0);
        service.Init();
        const float afBlend[4] = {c.fBlend, 0, 0, 0};
        service.SetOption(CStrId("SCENE_BLEND"), afBlend);
        service.SetOption(CStrId("COLOR_FACTOR"), c.afFactor);
        RedFrame(*pSystem);
        // Taken before the draw, to tell afterwards whether the targets moved on.
        const uint32_t uCurrent = pSystem->GetCurrentTargetIndex();
        CFilterTexture* pFrame = pSystem->GetPreviousTarget();
        g_steps.clear();
        // No camera is passed, and both clears are off so that the red stays around the square.
        service.Draw(nullptr, items, viewport, false, false, 0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(g_steps, c.steps);
        if (c.bAdvances) {
            // After an advance the target that was current has become the previous one.
            EXPECT_EQ(pSystem->GetPreviousTargetIndex(), uCurrent);
            EXPECT_NE(pSystem->GetPreviousTarget(), pFrame);
        } else {
            EXPECT_EQ(pSystem->GetCurrentTargetIndex(), uCurrent);
            EXPECT_EQ(pSystem->GetPreviousTarget(), pFrame);
        }
        // The frame the final copy shows: red outside the square.
        const std::vector<uint8_t> shown = Read(pSystem->GetPreviousTarget());
        // The two corner pixels lie outside the middle quarter and the centre lies inside it, so
        // together they show that the square covers its own area and no more.
        ExpectPixel(shown, 2, 2, 255, 0, 0);
        ExpectPixel(shown, kWidth - 3, kHeight - 3, 255, 0, 0);
        ExpectPixel(shown, kWidth / 2, kHeight / 2, c.aiInside[0], c.aiInside[1], c.aiInside[2]);
        // Whatever the path pushed or opened must be undone by the time Draw returns.
        EXPECT_EQ(pSystem->GetRenderTargetDepth(), 0u);
        EXPECT_FALSE(pSystem->IsSceneOpen());
        // Where the service says so, a colour-clearing draw leaves nothing of the red frame.
        EXPECT_EQ(service.ClearsFrame(), c.bClearsFrame);
        // Only the straight path makes this claim. The corners turn black from the clear, while
        // the centre is white because the square is drawn after it.
        if (c.bClearsFrame) {
            RedFrame(*pSystem);
            service.Draw(nullptr, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
            const std::vector<uint8_t> cleared = Read(pSystem->GetPreviousTarget());
            ExpectPixel(cleared, 2, 2, 0, 0, 0);
            ExpectPixel(cleared, kWidth - 3, kHeight - 3, 0, 0, 0);
            ExpectPixel(cleared, kWidth / 2, kHeight / 2, 255, 255, 255);
        }
        service.Shutdown();
    }
}

// Three reasons to draw nothing, each checked by an empty step list and an unmoved target index:
// an empty list, a lost device, and no memory for the extra image.
TEST_F(PostprocessHudTest, NoItemsOrALostDeviceDrawNothing) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CPostprocessStd2DRenderDrawService service(1);
    service.Init();
    const float afBlend[4] = {0.5f, 0, 0, 0};
    service.SetOption(CStrId("SCENE_BLEND"), afBlend);
    d3d9::D3DVIEWPORT9 viewport{};
    viewport.Width = kWidth;
    viewport.Height = kHeight;
    base::global::CRntVector<IRenderItem*> items;
    const uint32_t uCurrent = pSystem->GetCurrentTargetIndex();
    service.Draw(nullptr, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(g_steps.empty());

    items.PushBack(Item(engine::render::E_RENDER_CATEGORY_SPRITE, 1, Sprite()));
    // The list has an item by now, so only the lost device can stop this draw.
    d3d9::test::ScriptResults("TestCooperativeLevel", {d3d9::D3DERR_DEVICELOST});
    service.Draw(nullptr, items, viewport, true, true, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(pSystem->GetCurrentTargetIndex(), uCurrent);

    // No image for the brightened or the mixed path: the frame is left as it was.
    d3d9::test::ResetTestControls();
    // Existing filter textures are dropped first. Otherwise a path could reuse one and never meet
    // the failing CreateTexture.
    engine::render::postprocess::CFilterTextureManager::GetInstance()->DestroyAll();
    for (int i = 0; i < 8; ++i) d3d9::test::ScriptResults("CreateTexture", {d3d9::D3DERR_OUTOFVIDEOMEMORY});
    for (float fRed : {1.0f, 0.0f}) {
        const float afFactor[4] = {fRed, 0, 0, 1};  // brightness 1 (mixed at 0.5), then 0.33 (brightened)
        service.SetOption(CStrId("COLOR_FACTOR"), afFactor);
        // Painted anew for each path, so the red found afterwards was left by that path's own
        // draw.
        RedFrame(*pSystem);
        g_steps.clear();
        service.Draw(nullptr, items, viewport, false, false, 0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(g_steps.empty()) << fRed;
        EXPECT_EQ(pSystem->GetCurrentTargetIndex(), uCurrent);
        // The middle is where the square would show. Red there, with no steps recorded, means the
        // path gave up before it touched the frame.
        ExpectPixel(Read(pSystem->GetPreviousTarget()), kWidth / 2, kHeight / 2, 255, 0, 0);
    }
    service.Shutdown();
}

}  // namespace
