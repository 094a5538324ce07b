// Animation base: frame counts, durations and the quantised frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/renderItems/RenderAnimation.h"

using engine::render::CRenderAnimation;

// Checks how the animation base ties frame rate, duration, frame count and frame position
// together. A frame count yields a duration, a duration yields a frame count, and Animate turns a
// time into a frame position, here at the default 30 frames per second. The resource is a
// remembered pointer that neither a null load nor a release clears.
TEST(RenderAnimation, StartsAtItsDefaults) {
    CRenderAnimation a;
    EXPECT_EQ(a.GetFrameRate(), 30.0f);
    EXPECT_EQ(a.GetDuration(), 0.0f);
    EXPECT_EQ(a.GetFrameCount(), 0);
    EXPECT_EQ(a.GetPlaybackSetting(), -1);
    EXPECT_EQ(a.GetFramePosition(), 0.0f);
    EXPECT_EQ(a.GetGfxItem(), nullptr);
    EXPECT_EQ(a.GetAnimationResource(), nullptr);
}

TEST(RenderAnimation, FrameCountGivesDuration) {
    CRenderAnimation a;
    a.SetFrameCount(45);
    EXPECT_EQ(a.GetFrameCount(), 45);
    // 45 / 30 = 1.5, which a float holds exactly, so plain equality works.
    EXPECT_EQ(a.GetDuration(), 1.5f);
}

// In single precision 4500 x 0.01 rounds back to exactly 45, so 1.5 s is 45
// frames; only wider arithmetic would give 44.999... and truncate to 44.
TEST(RenderAnimation, DurationQuantisesInSinglePrecision) {
    // Fractions of a frame are cut off, not rounded: 1.499 x 30 = 44.97 gives 44. The duration
    // itself is kept as given.
    const struct {
        float fSeconds;
        int iFrames;
    } cases[] = {{1.5f, 45}, {1.499f, 44}, {0.5f, 15}, {0.4999f, 14}, {0.0f, 0}, {1.0f / 30.0f, 1}, {-0.5f, -15}};
    for (const auto& c : cases) {
        CRenderAnimation a;
        a.SetDuration(c.fSeconds);
        EXPECT_EQ(a.GetDuration(), c.fSeconds);
        EXPECT_EQ(a.GetFrameCount(), c.iFrames) << c.fSeconds;
    }
    EXPECT_EQ(CRenderAnimation::QuantizeFrame(30.0f, 1.5f), 45.0f);
    EXPECT_EQ(CRenderAnimation::QuantizeFrame(30.0f, 0.5f), 15.0f);
}

TEST(RenderAnimation, DurationsNoFrameCountHoldsGiveZero) {
    // Converting NaN or a float beyond the range of int is undefined in C++, so such durations
    // must give 0 without that conversion.
    for (float f : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CRenderAnimation a;
        a.SetDuration(f);
        EXPECT_EQ(a.GetFrameCount(), 0) << f;
    }
}

TEST(RenderAnimation, AnimateSetsTheFramePosition) {
    CRenderAnimation a;
    a.Animate(0.5f, false);
    EXPECT_EQ(a.GetFramePosition(), 15.0f);
    a.Animate(0.25f, true);
    // 0.25 x 30 = 7.5: unlike the frame count, the position keeps its fraction.
    EXPECT_EQ(a.GetFramePosition(), 7.5f);
    a.SetPlaybackSetting(3);
    EXPECT_EQ(a.GetPlaybackSetting(), 3);
}

TEST(RenderAnimation, NullResourceKeepsTheOldOne) {
    CRenderAnimation a;
    auto* pRes = reinterpret_cast<base::res::CRes*>(&a);  // only remembered, never used
    a.LoadResource(pRes);
    EXPECT_EQ(a.GetAnimationResource(), pRes);
    a.LoadResource(nullptr);
    EXPECT_EQ(a.GetAnimationResource(), pRes);
    a.ReleaseGfxItem();
    EXPECT_EQ(a.GetAnimationResource(), pRes);
}
