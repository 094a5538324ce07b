// The image helper: PNG round trip and the per-channel tolerance.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/image/ImageCompare.h"

namespace {

using ::test::image::SImage;

// The channels change in different ways across the image, so swapped channels, swapped axes or a
// dropped alpha show up in a comparison. Pixel (4, 2), for example, is 160, 80, 6, 251. At the
// sizes used here no product passes 255, so no value wraps.
SImage Gradient(uint32_t uWidth, uint32_t uHeight) {
    SImage image;
    image.uWidth = uWidth;
    image.uHeight = uHeight;
    for (uint32_t y = 0; y < uHeight; ++y)
        for (uint32_t x = 0; x < uWidth; ++x)
            image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40),
                                                 static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x)});
    return image;
}

TEST(ImageCompare, PngRoundTripKeepsEveryChannel) {
    const SImage image = Gradient(5, 3);
    ASSERT_TRUE(::test::image::WritePng("roundtrip.png", image));
    SImage read;
    ASSERT_TRUE(::test::image::ReadPng("roundtrip.png", read));
    EXPECT_EQ(read.uWidth, 5u);
    EXPECT_EQ(read.uHeight, 3u);
    EXPECT_EQ(read.rgba, image.rgba);
    EXPECT_FALSE(::test::image::ReadPng("missing.png", read));
    std::FILE* pFile = std::fopen("broken.png", "wb");
    std::fputs("not a png", pFile);
    std::fclose(pFile);
    EXPECT_FALSE(::test::image::ReadPng("broken.png", read));
}

TEST(ImageCompare, ToleranceIsPerChannel) {
    const SImage expected = Gradient(4, 4);
    SImage actual = expected;
    // The index is (y * width + x) * 4 + channel. This raises green at (2, 1) from 40 to 42, and
    // the next line lowers alpha at (0, 3) from 255 to 252, so neither change wraps.
    actual.rgba[(1 * 4 + 2) * 4 + 1] += 2;
    actual.rgba[(3 * 4 + 0) * 4 + 3] -= 3;
    struct SCase {
        uint32_t uTolerance;
        bool bMatch;
        uint32_t uDifferent;
    };
    // A difference equal to the tolerance still passes: 3 accepts both changes, 2 rejects only the
    // alpha change, 1 rejects both. The largest difference stays 3 even when the images match.
    for (const SCase& c : {SCase{3, true, 0}, SCase{2, false, 1}, SCase{1, false, 2}}) {
        const auto result = ::test::image::CompareImages(expected, actual, c.uTolerance);
        EXPECT_EQ(result.bMatch, c.bMatch) << c.uTolerance;
        EXPECT_EQ(result.uDifferentPixels, c.uDifferent) << c.uTolerance;
        EXPECT_EQ(result.uLargestDifference, 3u);
    }
    // No channel can differ by more than 255, so only the unequal height can make this fail.
    EXPECT_FALSE(::test::image::CompareImages(expected, Gradient(4, 3), 255).bMatch);
}

TEST(ImageCompare, GoldenImageIsWrittenOnlyWhenUpdating) {
    const SImage image = Gradient(2, 2);
    unsetenv("UPDATE_GOLDEN");
    // A golden image left by an earlier run would make the first comparison succeed.
    std::remove("./golden.png");
    auto result = ::test::image::CompareWithGolden(".", "golden", image, 0);
    EXPECT_FALSE(result.bMatch);
    EXPECT_NE(result.sMessage.find("UPDATE_GOLDEN=1"), std::string::npos);
    setenv("UPDATE_GOLDEN", "1", 1);
    EXPECT_TRUE(::test::image::CompareWithGolden(".", "golden", image, 0).bMatch);
    unsetenv("UPDATE_GOLDEN");
    // With the variable cleared again, this reads back the file the previous comparison wrote.
    EXPECT_TRUE(::test::image::CompareWithGolden(".", "golden", image, 0).bMatch);
    SImage changed = image;
    // Red of the first pixel goes from 0 to 128, far past the tolerance of 0.
    changed.rgba[0] ^= 0x80;
    result = ::test::image::CompareWithGolden(".", "golden", changed, 0);
    EXPECT_FALSE(result.bMatch);
    SImage written;
    EXPECT_TRUE(::test::image::ReadPng("golden.actual.png", written));
    EXPECT_EQ(written.rgba, changed.rgba);
}

}  // namespace
