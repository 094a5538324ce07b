// The 5:3 game-area fit and the screen-size ratios.
#include "window/ScreenSizes.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs an output size with the area expected inside it. 800x600 is narrower than 5:3,
// so the width is kept and the height follows: 800 x 3 / 5 = 480.
TEST(ScreenSizesTest, FitsTheGameArea) {
    struct SCase {
        uint32_t uOutW, uOutH, uAreaW, uAreaH;
    };
    const SCase cases[] = {
        {1920, 1080, 1800, 1080},                           // wide: height-bound, 1080 x 1.6666666 truncated
        {1366, 768, 1280, 768},   {1280, 1024, 1280, 768},  // tall: width-bound
        {1280, 768, 1280, 768},                             // exactly 5:3
        {800, 600, 800, 480},     {640, 480, 640, 384},    {0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        // Both start at 1 so that the 0x0 case passes only if the function writes the zeros
        // itself.
        uint32_t w = 1, h = 1;
        FitGameArea(c.uOutW, c.uOutH, &w, &h);
        EXPECT_EQ(w, c.uAreaW) << c.uOutW << "x" << c.uOutH;
        EXPECT_EQ(h, c.uAreaH) << c.uOutW << "x" << c.uOutH;
    }
}

TEST(ScreenSizesTest, StoresSizesAndRatios) {
    // The widths differ, 1800 and 1920, so a getter or ratio that read the other pair would fail.
    SetScreenSizes(1800, 1080, 1920, 1080);
    EXPECT_EQ(GetAreaWidth(), 1800u);
    EXPECT_EQ(GetAreaHeight(), 1080u);
    EXPECT_EQ(GetOutputWidth(), 1920u);
    EXPECT_EQ(GetOutputHeight(), 1080u);
    EXPECT_FLOAT_EQ(GetAreaAspectRatio(), 1800.0f / 1080.0f);
    EXPECT_FLOAT_EQ(GetAreaInverseAspectRatio(), 1080.0f / 1800.0f);
    EXPECT_FLOAT_EQ(GetOutputAspectRatio(), 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(GetOutputInverseAspectRatio(), 1080.0f / 1920.0f);

    // Sizes of zero give ratios of zero, never an infinity.
    SetScreenSizes(1800, 0, 0, 1080);
    // The zero is the area's height but the output's width, so each pair would divide by zero in
    // the opposite ratio.
    EXPECT_EQ(GetAreaAspectRatio(), 0.0f);
    EXPECT_EQ(GetAreaInverseAspectRatio(), 0.0f);
    EXPECT_EQ(GetOutputAspectRatio(), 0.0f);
    EXPECT_EQ(GetOutputInverseAspectRatio(), 0.0f);

    ClearScreenSizes();
    // The sizes are unsigned, so one sum checks that none is left over.
    EXPECT_EQ(GetAreaWidth() + GetAreaHeight() + GetOutputWidth() + GetOutputHeight(), 0u);
    EXPECT_EQ(GetOutputAspectRatio(), 0.0f);
}

}  // namespace
