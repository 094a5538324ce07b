// PNG files and golden-image comparison.
#include "tests/support/image/ImageCompare.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace test::image {

namespace {

// Closes the file on every return, including those after a libpng error, because the error jump
// lands inside the function that owns this object.
struct SFile {
    FILE* pFile;
    explicit SFile(FILE* p) : pFile(p) {}
    ~SFile() {
        if (pFile != nullptr) std::fclose(pFile);
    }
};

}  // namespace

bool WritePng(const std::string& sPath, const SImage& image) {
    // The pixels must be exactly four bytes each: a 2x3 image needs 24. Checking before the open
    // means a bad image does not truncate an existing file.
    if (image.uWidth == 0 || image.uHeight == 0 || image.rgba.size() != size_t{image.uWidth} * image.uHeight * 4)
        return false;
    SFile file(std::fopen(sPath.c_str(), "wb"));
    if (file.pFile == nullptr) return false;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (pPng == nullptr) return false;
    png_infop pInfo = png_create_info_struct(pPng);
    // libpng reports an error by jumping back to this point, where setjmp then gives a nonzero
    // value. Any failure in the calls below therefore ends in this cleanup and returns false.
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return false;
    }
    png_init_io(pPng, file.pFile);
    png_set_IHDR(pPng, pInfo, image.uWidth, image.uHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    for (uint32_t y = 0; y < image.uHeight; ++y)
        png_write_row(pPng, const_cast<png_bytep>(&image.rgba[size_t{y} * image.uWidth * 4]));
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return true;
}

bool ReadPng(const std::string& sPath, SImage& image) {
    SFile file(std::fopen(sPath.c_str(), "rb"));
    if (file.pFile == nullptr) return false;
    png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (pPng == nullptr) return false;
    png_infop pInfo = png_create_info_struct(pPng);
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        return false;
    }
    png_init_io(pPng, file.pFile);
    png_read_info(pPng, pInfo);
    // Every form becomes 8-bit RGBA.
    png_set_expand(pPng);
    // A 16-bit grey pixel, for example, is cut to 8 bits, spread over three equal channels and
    // given an alpha of 0xFF. Images that already have alpha keep their own.
    png_set_strip_16(pPng);
    png_set_gray_to_rgb(pPng);
    png_set_add_alpha(pPng, 0xFF, PNG_FILLER_AFTER);
    // After this call the info describes the converted rows, which the size check below relies on.
    png_read_update_info(pPng, pInfo);
    image.uWidth = png_get_image_width(pPng, pInfo);
    image.uHeight = png_get_image_height(pPng, pInfo);
    // Rows are read straight into the buffer, so each must be exactly four bytes per pixel, and
    // sides above 16384 are refused before any allocation. On this failure the image already has
    // the new size but its old pixels, so callers may use it only after true.
    if (png_get_rowbytes(pPng, pInfo) != size_t{image.uWidth} * 4 || image.uWidth > 16384 || image.uHeight > 16384) {
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        return false;
    }
    image.rgba.assign(size_t{image.uWidth} * image.uHeight * 4, 0);
    for (uint32_t y = 0; y < image.uHeight; ++y) png_read_row(pPng, &image.rgba[size_t{y} * image.uWidth * 4], nullptr);
    png_read_end(pPng, nullptr);
    png_destroy_read_struct(&pPng, &pInfo, nullptr);
    return true;
}

SCompareResult CompareImages(const SImage& expected, const SImage& actual, uint32_t uTolerance) {
    SCompareResult result;
    if (expected.uWidth != actual.uWidth || expected.uHeight != actual.uHeight ||
        expected.rgba.size() != actual.rgba.size()) {
        result.sMessage = "size " + std::to_string(actual.uWidth) + "x" + std::to_string(actual.uHeight) +
                          ", expected " + std::to_string(expected.uWidth) + "x" + std::to_string(expected.uHeight);
        return result;
    }
    std::string sFirst;
    for (size_t i = 0; i < expected.rgba.size(); i += 4) {
        uint32_t uWorst = 0;
        // A pixel counts by its worst channel, not by the sum. Expected 10 20 30 255 against
        // actual 12 20 25 255 gives 5, which passes a tolerance of 5 and fails one of 4.
        for (size_t c = 0; c < 4; ++c) {
            const int iDiff = std::abs(static_cast<int>(expected.rgba[i + c]) - static_cast<int>(actual.rgba[i + c]));
            if (static_cast<uint32_t>(iDiff) > uWorst) uWorst = static_cast<uint32_t>(iDiff);
        }
        // Recorded before the tolerance test, so the largest difference also covers pixels that
        // are accepted.
        if (uWorst > result.uLargestDifference) result.uLargestDifference = uWorst;
        if (uWorst <= uTolerance) continue;
        // The old count is 0 only at the first differing pixel, so the text is made once. In an
        // image 10 wide, pixel 23 is reported at (3, 2).
        if (result.uDifferentPixels++ == 0) {
            const size_t uPixel = i / 4;
            char szText[160];
            std::snprintf(szText, sizeof(szText), "first at (%zu, %zu): %u %u %u %u, expected %u %u %u %u",
                          uPixel % expected.uWidth, uPixel / expected.uWidth, actual.rgba[i], actual.rgba[i + 1],
                          actual.rgba[i + 2], actual.rgba[i + 3], expected.rgba[i], expected.rgba[i + 1],
                          expected.rgba[i + 2], expected.rgba[i + 3]);
            sFirst = szText;
        }
    }
    result.bMatch = result.uDifferentPixels == 0;
    if (!result.bMatch)
        result.sMessage = std::to_string(result.uDifferentPixels) + " pixels differ by more than " +
                          std::to_string(uTolerance) + "; " + sFirst;
    return result;
}

// Only the exact value "1" turns updating on; unset or any other text leaves the goldens alone.
bool IsUpdatingGoldens() {
    const char* szValue = std::getenv("UPDATE_GOLDEN");
    return szValue != nullptr && std::strcmp(szValue, "1") == 0;
}

SCompareResult CompareWithGolden(const std::string& sFolder, const std::string& sName, const SImage& actual,
                                 uint32_t uTolerance) {
    const std::string sPath = sFolder + "/" + sName + ".png";
    SCompareResult result;
    // Updating compares nothing: the golden is overwritten, and a successful write counts as a
    // match however much the picture changed.
    if (IsUpdatingGoldens()) {
        result.bMatch = WritePng(sPath, actual);
        if (!result.bMatch) result.sMessage = "cannot write " + sPath;
        return result;
    }
    SImage golden;
    if (!ReadPng(sPath, golden)) {
        result.sMessage = "no golden image " + sPath + " (run the test with UPDATE_GOLDEN=1 to make it)";
        // The actual image goes to the working directory, not the golden folder, so it cannot
        // replace a golden there. A failure to write it is ignored, since the missing golden is
        // already reported.
        WritePng(sName + ".actual.png", actual);
        return result;
    }
    result = CompareImages(golden, actual, uTolerance);
    if (!result.bMatch) {
        WritePng(sName + ".actual.png", actual);
        result.sMessage = sName + ": " + result.sMessage;
    }
    return result;
}

}  // namespace test::image
