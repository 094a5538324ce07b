// The render system: the 5:3 area, the display-mode choice, clear bits, the
// settle countdown over a scripted lost device, render parameters and the version.
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include "graphics/d3d9/DeviceContext.h"
#include "platform/d3d9/TestControls.h"
#include "tests/support/device/TestDevice.h"

namespace {

using engine::render::CRenderSystem;
using engine::render::SDisplayRequest;
using engine::render::SDisplaySize;

TEST(RenderSystemTest, GameAreaIsFiveByThreeInsideTheScreen) {
    struct SCase {
        uint32_t uW, uH, uAreaW, uAreaH;
    };
    for (const SCase& c : {SCase{1920, 1080, 1800, 1080}, SCase{1280, 1024, 1280, 768}, SCase{1280, 720, 1200, 720},
                           SCase{1000, 600, 1000, 600}, SCase{0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.uW << "x" << c.uH);
        uint32_t uW = 7, uH = 7;
        engine::render::ComputeGameArea(c.uW, c.uH, uW, uH);
        EXPECT_EQ(uW, c.uAreaW);
        EXPECT_EQ(uH, c.uAreaH);
    }
}

TEST(RenderSystemTest, ModeChoiceIsNearestSixteenByNineUpToTheFirstLargeModeLaterWinsTies) {
    // 1600x900 lies past the first mode larger than 1280x720 (1440x1080): never reached.
    const SDisplaySize aModes[] = {{640, 480}, {1280, 720}, {1024, 768}, {1280, 720}, {1440, 1080}, {1600, 900}};
    SDisplayRequest request{640, 480, false};
    ASSERT_TRUE(engine::render::ChooseDisplayMode(aModes, 6, request));
    EXPECT_EQ(request.uWidth, 1280u);
    EXPECT_EQ(request.uHeight, 720u);
    EXPECT_TRUE(request.bFullScreen);

    // Equal distances (both 4:3): the later mode wins.
    const SDisplaySize aTie[] = {{800, 600}, {1000, 750}};
    ASSERT_TRUE(engine::render::ChooseDisplayMode(aTie, 2, request));
    EXPECT_EQ(request.uWidth, 1000u);

    const SDisplaySize aFirstLarge[] = {{1920, 1080}, {2560, 1440}};
    ASSERT_TRUE(engine::render::ChooseDisplayMode(aFirstLarge, 2, request));
    EXPECT_EQ(request.uWidth, 1920u);  // a large first mode is still taken; the next ends the walk

    SDisplayRequest untouched{640, 480, false};
    EXPECT_FALSE(engine::render::ChooseDisplayMode(nullptr, 0, untouched));
    EXPECT_EQ(untouched.uWidth, 640u);
    EXPECT_FALSE(untouched.bFullScreen);
}

TEST(RenderSystemTest, ClearBitsFollowTheFlagsAndNoneWhenBothOffWithStencilZero) {
    CRenderSystem system;
    EXPECT_EQ(system.GetClearBits(), 7u);
    system.SetClearFlags(false, true);
    EXPECT_EQ(system.GetClearBits(), 6u);
    system.SetClearFlags(true, false);
    EXPECT_EQ(system.GetClearBits(), 5u);
    system.SetClearFlags(false, false);
    system.ResetStencilClear();
    EXPECT_EQ(system.GetClearBits(), 0u);
    // Without a device and with no bits nothing is cleared and nothing fails.
    system.Clear();
    system.SetClearColor(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(system.GetClearColor(), 0xFF7F00FFu);
}

TEST(RenderSystemTest, ParametersAreCaseSensitiveAndAMissingOneLeavesTheOutput) {
    CRenderSystem system;
    float fValue = 42.0f;
    EXPECT_FALSE(system.GetRenderParam("CompositeLights", fValue));
    EXPECT_EQ(fValue, 42.0f);
    system.SetRenderParam("CompositeLights", 1.0f);
    system.SetRenderParam("CompositeLights", 0.0f);
    EXPECT_TRUE(system.GetRenderParam("CompositeLights", fValue));
    EXPECT_EQ(fValue, 0.0f);
    EXPECT_FALSE(system.GetRenderParam("compositelights", fValue));

    char cLetter = 'x';
    uint32_t uBuild = 0;
    EXPECT_FALSE(system.GetEngineVersion(&cLetter, nullptr, nullptr, &uBuild));
    EXPECT_EQ(cLetter, ' ');
    EXPECT_EQ(uBuild, 684542u);
    EXPECT_FALSE(system.GetEngineVersion(nullptr, nullptr, nullptr, nullptr));
}

TEST(RenderSystemTest, CountdownFallsEveryFrameAfterALossARecoveryAndAResize) {
    ASSERT_TRUE(::test::device::StartDevice(16, 16));
    CRenderSystem system;
    EXPECT_TRUE(system.CheckDevice());
    EXPECT_FALSE(system.IsSettling());

    // Lost for three frames: false each time, the countdown set once and falling per frame.
    d3d9::test::ScriptResults("TestCooperativeLevel",
                              {d3d9::D3DERR_DEVICELOST, d3d9::D3DERR_DEVICELOST, d3d9::D3DERR_DEVICELOST});
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(system.CheckDevice());
        EXPECT_EQ(system.GetSettleCountdown(), CRenderSystem::kSettleFrames - i);
        system.EndFrame();
    }
    // Recovered: 20 again, settling for exactly 20 frames.
    EXPECT_TRUE(system.CheckDevice());
    EXPECT_FALSE(system.IsDeviceLost());
    for (uint32_t i = 0; i < CRenderSystem::kSettleFrames; ++i) {
        EXPECT_TRUE(system.IsSettling()) << i;
        EXPECT_TRUE(system.CheckDevice());
        system.EndFrame();
    }
    EXPECT_FALSE(system.IsSettling());

    system.OnResized();
    for (uint32_t i = 0; i < CRenderSystem::kSettleFrames; ++i) system.EndFrame();
    EXPECT_FALSE(system.IsSettling());
    d3d9::test::ResetTestControls();
    qvapi::windx9::ShutdownDevice();
}

}  // namespace
