// The 3D slots' service: options and their clamps, the steps of the chain by
// option, the frozen frame, a scene without lit content, and the chain's
// result on a known scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/log/Assert.h"
#include "engine/render/camera/RenderCamera.h"
#include "engine/render/lights/RenderLightOmni.h"
#include "engine/render/postprocess/FilterDOF.h"
#include "engine/render/postprocess/FilterMLAA.h"
#include "engine/render/postprocess/FilterMotionBlur.h"
#include "engine/render/postprocess/FilterTexture.h"
#include "engine/render/postprocess/FilterTextureManager.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "engine/render/services/PostprocessStd2DRenderDrawService.h"
#include "engine/render/services/PostprocessStd3DRenderDrawService.h"
#include "engine/render/services/PostprocessStep.h"
#include "graphics/d3d9/DeviceContext.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/image/ImageCompare.h"

using base::global::CStrId;
using engine::render::CRenderCamera;
using engine::render::CRenderSystem;
using engine::render::IRenderItem;
using engine::render::postprocess::CFilterTexture;
using engine::render::services::CPostprocessStd3DRenderDrawService;
using renderables_test::kHeight;
using renderables_test::kWidth;

namespace {

// The observer is a plain function pointer with no room for a context, so the names it reports
// have to land in a variable outside the fixture. DrawFrame empties it before every draw, so a
// test sees the steps of its latest frame only.
std::vector<std::string> g_steps;
void Observe(const char* szStep) { g_steps.emplace_back(szStep); }

// Finds an exact name anywhere in the last frame and says nothing about its position or how often
// it ran. Tests that care about order compare g_steps as a whole.
bool Has(const std::string& step) { return std::find(g_steps.begin(), g_steps.end(), step) != g_steps.end(); }

// SetOption takes a pointer to four floats, so values the caller leaves out go in as 0, not as
// "keep the old one". Set(service, "DOF_CFG", 5, 80, 2) passes {5, 80, 2, 0}.
void Set(CPostprocessStd3DRenderDrawService& service, const char* szKey, float f0, float f1 = 0.0f, float f2 = 0.0f,
         float f3 = 0.0f) {
    const float af[4] = {f0, f1, f2, f3};
    service.SetOption(CStrId(szKey), af);
}

// The depth of field's reduced-size blurs, drawn only when the focus blend or the
// background merge gives them a weight; its two full-size passes always draw.
const std::vector<std::string> kDepthOfFieldBlurs = {"DOF_DOWNSCALE1", "DOF_BLUR2", "DOF_DOWNSCALE3", "DOF_BLUR4"};
// These lists are compared with g_steps by ==, so the order of the names is part of what is
// tested, here and in the lists below.
const std::vector<std::string> kDepthOfField = {"DOF_DOF5", "DOF_MERGEBLUR6"};
const std::vector<std::string> kBloom = {"BLOOM_DOWNSCALE1", "BLOOM_DOWNSCALE2", "BLOOM_DOWNSCALE3",
                                         "avgcolor",         "BLOOM_BLUR4",      "BLOOM_BLOOM5",
                                         "BLOOM_BLUR6",      "BLOOM_MERGEBLOOM7"};
const std::vector<std::string> kMlaa = {"edge detect", "blend weights", "mlaa"};

// Appends the parts in the order given, without separators or removal of duplicates. A single step
// is passed as a braced list of one, such as {"motionblur"}.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// This is a plain TEST: no device or render system is started, and the options must be storable
// without them. The checks before the first Set read the defaults of a fresh service.
TEST(PostprocessChainOptionsTest, OptionsAreStoredWithTheirClamps) {
    CPostprocessStd3DRenderDrawService service(0, true);
    EXPECT_EQ(service.GetBlurLevel(), 0.0f);
    EXPECT_EQ(service.GetDofNear(), 1000000.0f);
    EXPECT_EQ(service.GetDofFar(), 9000000.0f);
    EXPECT_TRUE(service.IsMotionBlurOn());
    EXPECT_TRUE(service.IsMlaaOn());
    EXPECT_FALSE(service.IsScenePostprocess());

    Set(service, "MOTION_BLUR_ENABLED", 0.1f);  // "on" is above 0.1
    EXPECT_FALSE(service.IsMotionBlurOn());
    Set(service, "MOTION_BLUR_ENABLED", 0.2f);
    EXPECT_TRUE(service.IsMotionBlurOn());
    Set(service, "MLAA_ENABLED", 0.0f);
    EXPECT_FALSE(service.IsMlaaOn());
    // The level is held at 1 from above, so 4 is stored as 1.
    Set(service, "MOTION_BLUR_LEVEL", 4.0f);
    EXPECT_EQ(service.GetMotionBlurLevel(), 1.0f);
    // Only the third value, the amount, is clamped (2 becomes 1). The near and far distances are
    // stored as they come.
    Set(service, "DOF_CFG", 5.0f, 80.0f, 2.0f);
    EXPECT_EQ(service.GetDofNear(), 5.0f);
    EXPECT_EQ(service.GetDofFar(), 80.0f);
    EXPECT_EQ(service.GetDofAmount(), 1.0f);
    // The colour factor has no upper clamp at 1: the 2 and the 4 must come back unchanged.
    Set(service, "COLOR_FACTOR", 0.5f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(service.GetColorFactor()[1], 2.0f);
    EXPECT_EQ(service.GetColorFactor()[3], 4.0f);
    Set(service, "COLOR_LEVEL", 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(service.GetColorLevel()[2], 0.3f);
    EXPECT_EQ(service.GetColorLevel()[3], 0.0f) << "three values only";
    // Its limit differs from the motion blur switch: 0.01 is enough here, while 0.1 still counted
    // as off there.
    Set(service, "ENABLE_SCENE_POSTPROCESS", 0.01f);
    EXPECT_TRUE(service.IsScenePostprocess()) << "above 0";
    // Both ends of the range are tried: -2 is stored as 0 and 7 as 1.
    Set(service, "BLUR_LEVEL", -2.0f);
    EXPECT_EQ(service.GetBlurLevel(), 0.0f);
    Set(service, "BLUR_LEVEL", 7.0f);
    EXPECT_EQ(service.GetBlurLevel(), 1.0f) << "no render system: not settling";
    Set(service, "BEVEL_FACTOR", -1.0f);
    EXPECT_EQ(service.GetBevelFactor(), 0.0f);
    Set(service, "SATURATE_LEVEL", 1.5f);
    EXPECT_EQ(service.GetSaturateLevel(), 1.0f);
}

// Uses the ready-made ids of the name table where the test above builds them from text. The two
// must name the same options, which the colorFactor comparison near the end checks for one of
// them.
TEST(PostprocessChainOptionsTest, TheNameTableSelectsEachOptionAtItsLimits) {
    using engine::render::services::PostprocessParamNames;
    CPostprocessStd3DRenderDrawService service(0, true);
    // The two values lie on either side of the switch's limit: 0.1 itself is still off, 0.11 is
    // on.
    const float aTenth[4] = {0.1f, 0.0f, 0.0f, 0.0f};
    const float aOn[4] = {0.11f, 0.0f, 0.0f, 0.0f};
    // Motion blur is on by default, so this first call alone would pass even if the id were
    // ignored. Going off and on again shows that the id reaches the option.
    service.SetOption(PostprocessParamNames.motionBlurEnabled, aOn);
    EXPECT_TRUE(service.IsMotionBlurOn());
    service.SetOption(PostprocessParamNames.motionBlurEnabled, aTenth);
    EXPECT_FALSE(service.IsMotionBlurOn()) << "0.1 is not above 0.1";
    service.SetOption(PostprocessParamNames.motionBlurEnabled, aOn);
    EXPECT_TRUE(service.IsMotionBlurOn());

    struct SCase {
        float fValue;
        float fStored;
    };
    // One value above the range, one below and one inside it: 1.5 is cut to 1, -0.5 is raised to
    // 0, and 0.25 passes through.
    for (const SCase& c : {SCase{1.5f, 1.0f}, SCase{-0.5f, 0.0f}, SCase{0.25f, 0.25f}}) {
        const float aValue[4] = {c.fValue, 0.0f, 0.0f, 0.0f};
        service.SetOption(PostprocessParamNames.bevelFactor, aValue);
        EXPECT_EQ(service.GetBevelFactor(), c.fStored) << c.fValue;
    }
    // A negative near distance is kept as it is; of the three values only the amount is limited,
    // from 2 to 1.
    const float aDof[4] = {-3.0f, 250.0f, 2.0f, 0.0f};
    service.SetOption(PostprocessParamNames.dofConfig, aDof);
    EXPECT_EQ(service.GetDofNear(), -3.0f);
    EXPECT_EQ(service.GetDofFar(), 250.0f);
    EXPECT_EQ(service.GetDofAmount(), 1.0f);

    // One text, two services, each into its own colour; the 2D service takes nothing else of the 3D's.
    engine::render::services::CPostprocessStd2DRenderDrawService hud(0);
    // The third component is the telling one: 2.0 must arrive in the 2D service and must not show
    // up in the 3D one.
    const float aColour[4] = {0.5f, 0.25f, 2.0f, 1.0f};
    hud.SetOption(CStrId("COLOR_FACTOR"), aColour);
    EXPECT_EQ(hud.GetColorFactor()[2], 2.0f);
    EXPECT_NE(service.GetColorFactor()[2], 2.0f);
    // Reuses aDof for its leading -3, which lies below the range of the blend and has to read back
    // as 0.
    hud.SetOption(PostprocessParamNames.sceneBlend, aDof);
    EXPECT_EQ(hud.GetSceneBlend(), 0.0f) << "clamped";
    EXPECT_EQ(PostprocessParamNames.colorFactor, CStrId("COLOR_FACTOR"));
    // All zeros would switch motion blur off if either name below were taken for the real one. One
    // is only the beginning of it, the other is in lower case, so the match has to be whole and
    // case-sensitive.
    const float aUnknown[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    service.SetOption(CStrId("MOTION_BLUR"), aUnknown);
    service.SetOption(CStrId("motion_blur_enabled"), aUnknown);
    EXPECT_TRUE(service.IsMotionBlurOn()) << "other names change nothing";
}

#if PROJECT_ASSERTS_ENABLED
// Exists only in builds with asserts, since the expected text is the assertion's own message. The
// "threadsafe" style runs each death statement in a freshly started process, so threads of the
// test program can't upset it, and the services in the parent process live on.
TEST(PostprocessContractDeathTest, AnOptionWithoutValuesStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CPostprocessStd3DRenderDrawService scene(0, true);
    EXPECT_DEATH(scene.SetOption(CStrId("BLUR_LEVEL"), nullptr), "assertion 'pValues != nullptr' failed");
    engine::render::services::CPostprocessStd2DRenderDrawService hud(0);
    EXPECT_DEATH(hud.SetOption(CStrId("SCENE_BLEND"), nullptr), "assertion 'pValues != nullptr' failed");
}
#endif

// Fixture for tests that draw. A test calls Start first, then LitScene if it wants content, then
// Init on its own service, and sets options before DrawFrame. The service is a local of the test,
// so it is gone before TearDown releases the light and the camera.
class PostprocessChainTest : public renderables_test::CRenderFixture {
protected:
    void SetUp() override {
        CRenderFixture::SetUp();
        g_steps.clear();
        engine::render::services::SetPostprocessStepObserver(&Observe);
        m_viewport.Width = kWidth;
        m_viewport.Height = kHeight;
    }
    void TearDown() override {
        // The observer is global and would go on recording in later tests, so it is taken out
        // first. The light and camera then give up their graphics items before they are deleted,
        // and both before the base fixture is torn down. The null checks are needed because some
        // tests create only a light, or neither.
        engine::render::services::SetPostprocessStepObserver(nullptr);
        if (m_pLight != nullptr) {
            m_pLight->ReleaseGfxItem();
            delete m_pLight;
        }
        if (m_pCamera != nullptr) {
            m_pCamera->ReleaseGfxItem();
            delete m_pCamera;
        }
        CRenderFixture::TearDown();
    }
    // A camera and one light of group 0: a scene with lit content.
    void LitScene() {
        m_pCamera = new CRenderCamera();
        m_pCamera->Refresh();
        m_pCamera->Update(0.0f);
        m_pLight = new engine::render::CRenderLightOmni(CStrId("Lamp"));
        m_pLight->EnableLightGroup(0);
        // The light is the only item, and no geometry is ever added. The picture of a frame is
        // therefore just its clear colour, which is why the tests can expect one uniform colour
        // over the game area.
        m_items.PushBack(m_pLight);
    }
    // The colour given here is the whole scene, as the list holds no geometry. With bClearColour
    // false the service draws as an overlay on what is already there. The depth clear stays on in
    // either case.
    void DrawFrame(CPostprocessStd3DRenderDrawService& service, float fRed, float fGreen, float fBlue,
                   bool bClearColour = true) {
        g_steps.clear();
        service.Draw(m_pCamera, m_items, m_viewport, bClearColour, true, fRed, fGreen, fBlue, 1.0f);
    }
    // Copies the texture's colour surface back as four bytes per pixel. A failed read is recorded
    // without stopping the test, so callers check the size before they index into the result.
    static std::vector<uint8_t> Read(CFilterTexture* pTexture) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(
            d3d9::test::ReadTarget(qvapi::windx9::GetDevice(), pTexture->GetRenderTarget()->pColorSurface, rgba));
        return rgba;
    }
    // Everywhere in the 5:3 game area: the middle 38 rows of the 64 x 48 screen
    // (the merge leaves the 5 rows above and below it black), off its edge rows.
    static void ExpectEverywhere(const std::vector<uint8_t>& rgba, int r, int g, int b) {
        // The indexing below would run past the end of a short buffer. This ASSERT leaves only the
        // helper; the calling test continues.
        ASSERT_EQ(rgba.size(), size_t{kWidth} * kHeight * 4);
        // Rows 6, 24 and 41: the area covers rows 5 to 42, so the outer two samples lie one row
        // inside its edges, where filtering against the black bars can't disturb them.
        for (uint32_t y : {6u, kHeight / 2, kHeight - 7}) {
            for (uint32_t x : {0u, kWidth / 2, kWidth - 1}) {
                const uint8_t* p = &rgba[(y * kWidth + x) * 4];
                EXPECT_NEAR(p[0], r, 3) << x << "," << y;
                EXPECT_NEAR(p[1], g, 3) << x << "," << y;
                EXPECT_NEAR(p[2], b, 3) << x << "," << y;
            }
        }
    }

    // Created by LitScene or by a test and deleted in TearDown. m_items holds bare pointers and
    // owns nothing.
    CRenderCamera* m_pCamera = nullptr;
    engine::render::CRenderLightOmni* m_pLight = nullptr;
    base::global::CRntVector<IRenderItem*> m_items;
    d3d9::D3DVIEWPORT9 m_viewport{};
};

// One service runs through all the cases, so every case has to set each option it depends on, and
// each draw must leave the render system fit for the next.
TEST_F(PostprocessChainTest, TheChainsStepsFollowTheOptions) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    LitScene();
    CPostprocessStd3DRenderDrawService service(0, true);
    service.Init();
    struct SCase {
        const char* szName;
        bool bPostprocess;
        bool bMotionBlur;
        bool bMlaa;
        bool bClearColour;
        std::vector<std::string> steps;
    };
    // The fixture's motion blur samples no velocity image and its depth of
    // field no depth image: the velocity pass is not drawn (with the pass
    // skipping off it is, last case).
    ASSERT_NE(service.GetMotionBlurFilter(), nullptr);
    EXPECT_FALSE(service.GetMotionBlurFilter()->ReadsTexture(1));
    EXPECT_TRUE(service.GetMotionBlurFilter()->ReadsTexture(0));
    EXPECT_FALSE(service.GetDofFilter()->ReadsTexture(0));
    EXPECT_TRUE(service.GetDofFilter()->ReadsTexture(1));
    // The first case leaves motion blur on, yet it must not run: with scene post-processing off
    // only the colour correction follows the scene. The overlay case has post-processing on but
    // doesn't clear the colour, so it starts with COPY_RENDER and also gets the colour correction
    // in place of depth of field and bloom. MLAA runs in both kinds of chain.
    const SCase aCases[] = {
        {"scene post-process off", false, true, false, true, {"COLOR_PASS", "POSTPROCESS", "COLORCORR_COLORCORR1"}},
        {"no motion blur, no MLAA", true, false, false, true,
         Join({{"COLOR_PASS", "POSTPROCESS"}, kDepthOfField, kBloom})},
        {"everything", true, true, true, true,
         Join({{"COLOR_PASS", "POSTPROCESS"}, kDepthOfField, {"motionblur"}, kBloom, kMlaa})},
        {"overlay", true, false, true, false,
         Join({{"COPY_RENDER", "COLOR_PASS", "POSTPROCESS", "COLORCORR_COLORCORR1"}, kMlaa})},
        {"everything, no pass skipping", true, true, true, true,
         Join({{"COLOR_PASS", "VELOCITY_PASS", "POSTPROCESS"},
               kDepthOfFieldBlurs,
               kDepthOfField,
               {"motionblur"},
               kBloom,
               kMlaa})},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        // Pass skipping is never switched back on, so this case has to stay last. The name is
        // compared as a std::string because == on two char pointers would compare addresses.
        if (c.szName == std::string("everything, no pass skipping")) service.SetPassSkipping(false);
        Set(service, "ENABLE_SCENE_POSTPROCESS", c.bPostprocess ? 1.0f : 0.0f);
        Set(service, "MOTION_BLUR_ENABLED", c.bMotionBlur ? 1.0f : 0.0f);
        Set(service, "MLAA_ENABLED", c.bMlaa ? 1.0f : 0.0f);
        // Taken before the draw, because drawing moves on to the next target. The one drawn into
        // is then reached through GetPreviousTarget.
        const uint32_t uCurrent = pSystem->GetCurrentTargetIndex();
        DrawFrame(service, 0.0f, 0.0f, 1.0f, c.bClearColour);
        EXPECT_TRUE(service.HasContent());
        EXPECT_EQ(g_steps, c.steps);
        EXPECT_EQ(pSystem->GetPreviousTargetIndex(), uCurrent) << "the targets advance once";
        // Whatever the chain opened or pushed must be undone: no render target left on the stack,
        // no open scene, pass kind back at 0 and the output unlocked.
        EXPECT_EQ(pSystem->GetRenderTargetDepth(), 0u);
        EXPECT_FALSE(pSystem->IsSceneOpen());
        EXPECT_EQ(pSystem->GetPassKind(), 0u);
        EXPECT_FALSE(pSystem->GetPreviousTarget()->IsLocked());
        if (c.bMlaa) {
            // The smoothing wrote the output from a copy, never from the output itself.
            const engine::render::postprocess::CFilterMLAA* pMlaa = service.GetMlaaFilter();
            // Must stop here on null, as the last check calls through this texture.
            ASSERT_NE(pMlaa->GetTexture(0), nullptr);
            EXPECT_EQ(pMlaa->GetDestination(), pSystem->GetPreviousTarget()->GetRenderTarget());
            // Direct3D 9 leaves the result undefined when a texture is sampled while it is the
            // render target, so source and destination have to be different surfaces.
            EXPECT_NE(pMlaa->GetTexture(0)->GetRenderTarget(), pMlaa->GetDestination());
        }
    }
    service.Shutdown();
}

TEST_F(PostprocessChainTest, WithoutPooledTexturesOnlyTheStepsThatNeedNoneDraw) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    LitScene();
    CPostprocessStd3DRenderDrawService service(0, true);
    service.Init();
    // Init may already have put textures in the pool. It is emptied so that any request has to
    // create a texture, which the scripted results then refuse.
    engine::render::postprocess::CFilterTextureManager::GetInstance()->DestroyAll();
    // Every new render target fails: Acquire answers null for every frame texture.
    for (int i = 0; i < 64; ++i) d3d9::test::ScriptResults("CreateTexture", {d3d9::D3DERR_OUTOFVIDEOMEMORY});
    // The output is checked only with post-processing off. With it on, the test asks just that the
    // targets advance and the state stays balanced.
    for (float fPostprocess : {0.0f, 1.0f}) {
        SCOPED_TRACE(fPostprocess);
        Set(service, "ENABLE_SCENE_POSTPROCESS", fPostprocess);
        const uint32_t uCurrent = pSystem->GetCurrentTargetIndex();
        DrawFrame(service, 0.0f, 1.0f, 0.0f);
        EXPECT_EQ(pSystem->GetPreviousTargetIndex(), uCurrent);
        // Confirms that no texture slipped into the pool, so the frame really was drawn without
        // any.
        EXPECT_EQ(engine::render::postprocess::CFilterTextureManager::GetInstance()->GetCount(), 0u);
        if (fPostprocess == 0.0f) {
            // The scene and the output are main targets: the colour correction still draws.
            ExpectEverywhere(Read(pSystem->GetPreviousTarget()), 0, 255, 0);
        }
    }
    EXPECT_EQ(pSystem->GetRenderTargetDepth(), 0u);
    EXPECT_FALSE(pSystem->IsSceneOpen());
    service.Shutdown();
}

// LitScene is not called, so m_pCamera is null in both draws. The service must find out that there
// is nothing to show before it needs the camera.
TEST_F(PostprocessChainTest, WithoutLitContentOrItemsNothingIsDrawn) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CPostprocessStd3DRenderDrawService service(0, true);
    service.Init();
    const uint32_t uCurrent = pSystem->GetCurrentTargetIndex();
    DrawFrame(service, 0.0f, 1.0f, 0.0f);  // no items
    EXPECT_TRUE(g_steps.empty());
    // Kept in the fixture's member so that TearDown releases it. Unlike in LitScene,
    // EnableLightGroup is not called: the list has an item, but it doesn't count as content.
    m_pLight = new engine::render::CRenderLightOmni(CStrId("Lamp"));  // in no light group
    m_items.PushBack(m_pLight);
    DrawFrame(service, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(service.HasContent());
    EXPECT_TRUE(g_steps.empty());
    // A skipped draw must not advance the targets, whereas a drawn frame moves them on by one.
    EXPECT_EQ(pSystem->GetCurrentTargetIndex(), uCurrent);
    service.Shutdown();
}

TEST_F(PostprocessChainTest, AFrozenFrameIsOnlyColourCorrectedUntilTheBlurLevelFalls) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    LitScene();
    CPostprocessStd3DRenderDrawService service(0, true);
    service.Init();
    Set(service, "ENABLE_SCENE_POSTPROCESS", 1.0f);
    // Motion blur is switched off, while MLAA stays at its default of on; that is why its three
    // steps appear in the frozen frame below.
    Set(service, "MOTION_BLUR_ENABLED", 0.0f);
    Set(service, "BLUR_LEVEL", 1.0f);
    // The freeze depends on this value. While the render system settles, 1 would be lowered to
    // 0.95 and the frames below would render normally.
    ASSERT_EQ(service.GetBlurLevel(), 1.0f);

    // 1: the scene renders, runs the chain and is kept.
    DrawFrame(service, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(Has("COLOR_PASS"));
    EXPECT_TRUE(Has("BLOOM_MERGEBLOOM7"));
    EXPECT_TRUE(Has("COPY_RENDER"));
    EXPECT_TRUE(Has("COLORCORR_COLORCORR1"));
    EXPECT_TRUE(service.HasHistory());
    // The kept copy and the shown frame must agree. Full green stays at 255 although the bloom
    // merge adds a tenth, since the sum is cut off at the top.
    ExpectEverywhere(Read(pSystem->GetAuxTarget()), 0, 255, 0);
    ExpectEverywhere(Read(pSystem->GetPreviousTarget()), 0, 255, 0);

    // 2: a blue scene is not drawn; the kept green frame is colour-corrected.
    Set(service, "COLOR_FACTOR", 1.0f, 0.5f, 1.0f, 1.0f);
    DrawFrame(service, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"POSTPROCESS", "COLORCORR_COLORCORR1", "edge detect", "blend weights",
                                                 "mlaa"}));
    // The kept green of 255 times the factor 0.5 gives 127.5, about 128. Blue at 0 shows that the
    // new scene was not drawn.
    ExpectEverywhere(Read(pSystem->GetPreviousTarget()), 0, 128, 0);

    // 3: below 0.99 the scene renders again and the kept frame goes.
    Set(service, "BLUR_LEVEL", 0.5f);
    DrawFrame(service, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(Has("COLOR_PASS"));
    EXPECT_FALSE(Has("COPY_RENDER"));
    EXPECT_FALSE(service.HasHistory());
    // The colour factor from step 2 is still set, but it halves only green, so the blue scene
    // comes out at its full 255.
    ExpectEverywhere(Read(pSystem->GetPreviousTarget()), 0, 0, 255);
    service.Shutdown();
}

TEST_F(PostprocessChainTest, WhileSettlingABlurLevelAboveTheFreezeIsLowered) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    CPostprocessStd3DRenderDrawService service(0, true);
    // The size does not change; the call is made because a resize starts the settling period,
    // which the next check confirms.
    ASSERT_TRUE(pSystem->Resize(kWidth, kHeight, false));
    ASSERT_TRUE(pSystem->IsSettling());
    Set(service, "BLUR_LEVEL", 1.0f);
    // 0.95 lies below the 0.99 at which a frame freezes, so a picture that is still settling can't
    // be the one that is kept.
    EXPECT_EQ(service.GetBlurLevel(), 0.95f);
    Set(service, "BLUR_LEVEL", 0.99f);
    EXPECT_EQ(service.GetBlurLevel(), 0.99f) << "only above 0.99";
    // Settling ends 20 frames after the resize; then the frame may freeze.
    for (uint32_t i = 0; i < CRenderSystem::kSettleFrames; ++i) pSystem->EndFrame();
    ASSERT_FALSE(pSystem->IsSettling());
    Set(service, "BLUR_LEVEL", 1.0f);
    EXPECT_EQ(service.GetBlurLevel(), 1.0f);
}

TEST_F(PostprocessChainTest, DepthOfFieldDrawsItsBlursOnlyWhenTheyWeigh) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    LitScene();
    CPostprocessStd3DRenderDrawService service(0, true);
    service.Init();
    // With post-processing on and motion blur and MLAA off, the depth of field steps are the only
    // part of the list that differs between the cases.
    Set(service, "ENABLE_SCENE_POSTPROCESS", 1.0f);
    Set(service, "MOTION_BLUR_ENABLED", 0.0f);
    Set(service, "MLAA_ENABLED", 0.0f);
    struct SCase {
        const char* szName;
        float fBlur;
        float afDof[3];
        std::vector<std::string> dof;
    };
    // The amount decides in the second case: a usable range at amount 0 still draws no blurs. At
    // amount 1, either a blur level or a near range is enough. Each case sends all of its values,
    // so nothing carries over from the one before.
    const SCase aCases[] = {
        {"defaults: no range, no blur", 0.0f, {1000000.0f, 9000000.0f, 0.0f}, kDepthOfField},
        {"a range at amount 0", 0.0f, {1.0f, 2000.0f, 0.0f}, kDepthOfField},
        {"background blur only", 0.5f, {1000000.0f, 9000000.0f, 1.0f}, Join({kDepthOfFieldBlurs, kDepthOfField})},
        {"focus blend only", 0.0f, {1.0f, 2000.0f, 1.0f}, Join({kDepthOfFieldBlurs, kDepthOfField})},
        {"both", 0.5f, {1.0f, 2000.0f, 1.0f}, Join({kDepthOfFieldBlurs, kDepthOfField})},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        Set(service, "BLUR_LEVEL", c.fBlur);
        Set(service, "DOF_CFG", c.afDof[0], c.afDof[1], c.afDof[2]);
        // 0.5 is 127.5 of 255, and the bloom merge's tenth adds 12.75, which makes about 140. For
        // green, 63.75 plus 6.4 makes about 70.
        DrawFrame(service, 0.5f, 0.25f, 0.0f);
        EXPECT_EQ(g_steps, Join({{"COLOR_PASS", "POSTPROCESS"}, c.dof, kBloom}));
        // A uniform scene looks the same through every blur: the image never changes.
        ExpectEverywhere(Read(pSystem->GetPreviousTarget()), 140, 70, 0);
    }
    service.Shutdown();
}

// Only scene post-processing is switched on; motion blur and MLAA are on by default, so the frame
// passes through both.
TEST_F(PostprocessChainTest, TheWholeChainOnAKnownScene) {
    CRenderSystem* pSystem = Start();
    ASSERT_NE(pSystem, nullptr);
    LitScene();
    CPostprocessStd3DRenderDrawService service(0, true);
    service.Init();
    Set(service, "ENABLE_SCENE_POSTPROCESS", 1.0f);
    // The fixture programs: depth of field at amount 0 keeps the scene, the
    // bloom merge adds a tenth of the blurred scene, the smoothing copies.
    DrawFrame(service, 0.5f, 0.25f, 0.0f);
    const std::vector<uint8_t> rgba = Read(pSystem->GetPreviousTarget());
    // The 5:3 game area is the middle 38 rows of the 64 x 48 screen: the merge
    // leaves the 5 rows above and below it black (the smoothing's filtered read
    // lights the first row under the area a little; the final copy clears it).
    ASSERT_EQ(rgba.size(), size_t{kWidth} * kHeight * 4);
    // Rows 0, 4, 44 and 47 lie in the black bars, 6, 24 and 41 in the picture. Row 43, the first
    // one under the area, is left out.
    for (uint32_t y : {0u, 4u, 6u, 24u, 41u, 44u, 47u}) {
        // 64 pixels at 5:3 give 38.4 rows, taken as 38. The remaining 10 are split evenly, so the
        // area runs from row 5 up to but not including 43.
        const bool bInside = y >= 5 && y < 43;
        for (uint32_t x : {0u, kWidth / 2, kWidth - 1}) {
            const uint8_t* p = &rgba[(y * kWidth + x) * 4];
            EXPECT_NEAR(p[0], bInside ? 140 : 0, 3) << x << "," << y;
            EXPECT_NEAR(p[1], bInside ? 70 : 0, 3) << x << "," << y;
            EXPECT_NEAR(p[2], 0, 3) << x << "," << y;
        }
    }
    test::image::SImage image;
    image.uWidth = kWidth;
    image.uHeight = kHeight;
    image.rgba = rgba;
    // The loop above looks at 21 pixels; the golden image covers the whole frame, including the
    // rows at the edge of the area.
    const test::image::SCompareResult result =
        test::image::CompareWithGolden(POSTPROCESS_GOLDEN_DIR, "chain_known_scene", image, 2);
    EXPECT_TRUE(result.bMatch) << result.sMessage;
    service.Shutdown();
}

}  // namespace
