// Texture files ("QTXT") from pixels: 32-bit formats take RGBA pixels and
// store them in the format's byte order; DXT1 takes RGBA pixels and encodes
// each 4x4 block from its two most distant colours; any format may also be
// given as raw level bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::render {

// One level: RGBA pixels (four bytes each, top row first) or raw bytes.
struct STextureLevel {
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> raw;
};

struct STextureSource {
    std::string name;
    uint32_t uValue = 0;       // the word at 4
    uint32_t uFormatCode = 0;  // low 16 bits the class, high 16 bits the kind
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    int32_t iLevelCount = -1;  // the level count field; -1: the number of levels given
    bool bNoPixels = false;    // no pixel data (reference 0)
    std::vector<STextureLevel> levels;
};

// Engine format codes the pixel encoder knows.
constexpr uint32_t kTextureArgb8 = 1u | (2u << 16);
constexpr uint32_t kTextureXrgb8 = 1u | (1u << 16);
constexpr uint32_t kTextureDxt1 = 3u | (14u << 16);

// Encodes one level's RGBA pixels in the format (width and height of the
// level); false with a message when the format has no encoder or the pixel
// count does not match.
bool EncodeTextureLevel(uint32_t uFormatCode, uint32_t uWidth, uint32_t uHeight, const std::vector<uint8_t>& rgba,
                        std::vector<uint8_t>& out, std::string& error);
// The texture file; false with a message when a level cannot be encoded.
bool WriteTexture(const STextureSource& source, std::vector<uint8_t>& out, std::string& error);

}  // namespace tools::render
