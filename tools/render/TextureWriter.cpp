// Texture files and the pixel encoders.
#include "tools/render/TextureWriter.h"

#include <algorithm>
#include <array>

#include "tools/render/RenderFileWriter.h"

namespace tools::render {

namespace {

// Turns RGBA levels into the bytes of a texture file. WriteTexture takes a level's raw bytes or
// has EncodeTextureLevel make them, joins the levels into one pixel block and notes each size in
// the header. The encoder either reorders 32-bit pixels or cuts the level into 4x4 blocks for
// EncodeDxt1Block. That one picks end colours with To565, which rounds to the nearest step (128 in
// red becomes 16 of 31), and measures pixels against what From565 expands them back to.
uint16_t To565(const uint8_t* p) {
    return static_cast<uint16_t>(((p[0] * 31 + 127) / 255) << 11 | ((p[1] * 63 + 127) / 255) << 5 |
                                 ((p[2] * 31 + 127) / 255));
}

// Widens each channel by repeating its top bits below, so the full range is reached: 31 becomes
// 255, 0 stays 0 and 16 becomes 132.
std::array<int, 3> From565(uint16_t u) {
    const int r = (u >> 11) & 31;
    const int g = (u >> 5) & 63;
    const int b = u & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Squared distance over red, green and blue; alpha plays no part. The largest value, 3 * 255 * 255
// = 195075, fits an int.
int Distance(const std::array<int, 3>& a, const uint8_t* p) {
    const int dr = a[0] - p[0];
    const int dg = a[1] - p[1];
    const int db = a[2] - p[2];
    return dr * dr + dg * dg + db * db;
}

// One opaque four-colour block: the two most distant colours are the ends.
void EncodeDxt1Block(const uint8_t (&block)[16][4], std::vector<uint8_t>& out) {
    // Below any distance, so the first pair, a pixel with itself at distance 0, is already
    // accepted.
    int iBest = -1;
    int a = 0;
    int b = 0;
    for (int i = 0; i < 16; ++i) {
        for (int j = i; j < 16; ++j) {
            const int d = Distance({block[i][0], block[i][1], block[i][2]}, block[j]);
            if (d > iBest) {
                iBest = d;
                a = i;
                b = j;
            }
        }
    }
    uint16_t c0 = To565(block[a]);
    uint16_t c1 = To565(block[b]);
    // DXT1 decodes four colours only when the first end is the larger number. The swap must come
    // before the palette is built, or the indices would point at the wrong ends.
    if (c0 < c1) std::swap(c0, c1);
    std::array<std::array<int, 3>, 4> palette;
    palette[0] = From565(c0);
    palette[1] = From565(c1);
    for (int k = 0; k < 3; ++k) {
        // Two blends at one third and two thirds of the way: ends of 255 and 0 give 170 and 85.
        palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
        palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
    }
    uint32_t uIndices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t uPick = 0;
        // With equal ends only index 0 is used (c0 == c1 selects the three-colour mode).
        const uint32_t uChoices = c0 == c1 ? 1 : 4;
        for (uint32_t k = 1; k < uChoices; ++k) {
            if (Distance(palette[k], block[i]) < Distance(palette[uPick], block[i])) uPick = k;
        }
        // Two bits per pixel with pixel 0 lowest, so pixel 5 lands in bits 10 and 11.
        uIndices |= uPick << (2 * i);
    }
    // Both ends and then the indices go out low byte first, 8 bytes for the block.
    for (uint16_t c : {c0, c1}) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(uIndices >> (8 * i)));
}

}  // namespace

bool EncodeTextureLevel(uint32_t uFormatCode, uint32_t uWidth, uint32_t uHeight, const std::vector<uint8_t>& rgba,
                        std::vector<uint8_t>& out, std::string& error) {
    if (rgba.size() != static_cast<size_t>(uWidth) * uHeight * 4) {
        error = "a level of " + std::to_string(uWidth) + "x" + std::to_string(uHeight) + " needs " +
                std::to_string(uWidth * uHeight) + " pixels, got " + std::to_string(rgba.size() / 4);
        return false;
    }
    out.clear();
    if (uFormatCode == kTextureArgb8 || uFormatCode == kTextureXrgb8) {
        // Memory order of A8R8G8B8: blue, green, red, alpha.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
        }
        return true;
    }
    // The class is in the low half of the code and the kind in the high half; these three kinds
    // share one encoder.
    if ((uFormatCode & 0xFFFFu) == 3 &&
        (uFormatCode >> 16 == 1 || uFormatCode >> 16 == 12 || uFormatCode >> 16 == 14)) {
        // A 16x8 level makes 4 by 2 blocks, 64 bytes, and a 2x2 level still makes one.
        for (uint32_t by = 0; by < std::max<uint32_t>(1, uHeight / 4); ++by) {
            for (uint32_t bx = 0; bx < std::max<uint32_t>(1, uWidth / 4); ++bx) {
                uint8_t block[16][4];
                for (uint32_t i = 0; i < 16; ++i) {
                    // Levels smaller than a block repeat their edge pixels.
                    const uint32_t x = std::min(bx * 4 + i % 4, uWidth - 1);
                    const uint32_t y = std::min(by * 4 + i / 4, uHeight - 1);
                    std::copy_n(&rgba[(static_cast<size_t>(y) * uWidth + x) * 4], 4, block[i]);
                }
                EncodeDxt1Block(block, out);
            }
        }
        return true;
    }
    error = "no pixel encoder for format code " + std::to_string(uFormatCode) + " (give raw bytes)";
    return false;
}

bool WriteTexture(const STextureSource& source, std::vector<uint8_t>& out, std::string& error) {
    // Without levels there is still room for one size word.
    const uint32_t uLevels = static_cast<uint32_t>(std::max<size_t>(1, source.levels.size()));
    CRenderFileWriter writer("QTXT", 24 + 4 * uLevels);
    writer.PutWord(4, source.uValue);
    writer.PutWord(8, source.uFormatCode);
    writer.PutWord(12, source.uWidth);
    writer.PutWord(16, source.uHeight);
    writer.PutWord(20, source.iLevelCount >= 0 ? static_cast<uint32_t>(source.iLevelCount)
                                               : static_cast<uint32_t>(source.levels.size()));
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < source.levels.size(); ++i) {
        const STextureLevel& level = source.levels[i];
        // Raw bytes win over pixels and are stored as given.
        std::vector<uint8_t> bytes = level.raw;
        if (level.raw.empty()) {
            // Each level halves the one before but stops at 1: a 4x1 texture has 2x1 at level 1
            // and 1x1 at level 2.
            const uint32_t uWidth = std::max<uint32_t>(1, source.uWidth >> i);
            const uint32_t uHeight = std::max<uint32_t>(1, source.uHeight >> i);
            if (!EncodeTextureLevel(source.uFormatCode, uWidth, uHeight, level.rgba, bytes, error)) {
                error = "level " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        // Sizes are recorded even when bNoPixels keeps the pixels themselves out of the file.
        writer.PutWord(32 + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(bytes.size()));
        pixels.insert(pixels.end(), bytes.begin(), bytes.end());
    }
    writer.PutWord(24, writer.AddText(source.name));
    if (!source.bNoPixels && !pixels.empty()) {
        writer.PutWord(28, writer.AddBytes(pixels.data(), static_cast<uint32_t>(pixels.size())));
    }
    // Assigned only on success, so a level that fails to encode leaves the caller's bytes alone.
    out = writer.GetBytes();
    return true;
}

}  // namespace tools::render
