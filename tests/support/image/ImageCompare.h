// Image checks for render tests: PNG files through libpng and a comparison
// with a golden image under a per-channel tolerance. Golden images are small
// PNGs in the source tree; they change only when the test runs with
// UPDATE_GOLDEN=1 in its environment, which writes the image instead of
// comparing it. A failed comparison writes the image next to the test's
// working folder as "<name>.actual.png".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test::image {

// An RGBA8 image, top row first.
struct SImage {
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<uint8_t> rgba;

    // The pixel's channels at (x, y).
    const uint8_t* At(uint32_t uX, uint32_t uY) const { return &rgba[(static_cast<size_t>(uY) * uWidth + uX) * 4]; }
};

// Writes an RGBA8 PNG; false on failure.
bool WritePng(const std::string& sPath, const SImage& image);
// Reads a PNG as RGBA8 (any bit depth and colour type); false on failure.
bool ReadPng(const std::string& sPath, SImage& image);

// The outcome of a comparison: empty message when equal within the tolerance.
struct SCompareResult {
    bool bMatch = false;
    std::string sMessage;
    uint32_t uDifferentPixels = 0;
    uint32_t uLargestDifference = 0;
};

// Compares two images channel by channel.
SCompareResult CompareImages(const SImage& expected, const SImage& actual, uint32_t uTolerance);
// Compares with the golden image "<folder>/<name>.png" (or writes it under UPDATE_GOLDEN=1).
SCompareResult CompareWithGolden(const std::string& sFolder, const std::string& sName, const SImage& actual,
                                 uint32_t uTolerance);
// True when UPDATE_GOLDEN=1 is set.
bool IsUpdatingGoldens();

}  // namespace test::image
