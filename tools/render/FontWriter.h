// Font files ("QFNT") from a description: the texture name and the symbol
// tables with their glyphs and code maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::render {

struct SFontGlyph {
    uint16_t uX = 0;
    uint16_t uY = 0;
    uint16_t uWidth = 0;
    uint16_t uHeight = 0;
};

struct SFontTableSource {
    std::string name;
    std::vector<uint8_t> reference;  // bytes the reference at 4 points at (none: 0)
    uint32_t uTextureWidth = 0;
    uint32_t uTextureHeight = 0;
    uint32_t uFirstCode = 0;
    uint32_t uCodeCount = 0;  // written as given; the map may hold fewer entries
    std::vector<SFontGlyph> glyphs;
    std::vector<uint16_t> map;  // 0: no glyph, n: glyph n - 1
};

struct SFontSource {
    std::string texture;             // the texture path ("a/b.bctex")
    std::vector<uint8_t> reference;  // bytes the root's reference at 24 points at (none: 0)
    std::vector<SFontTableSource> tables;
};

// The font file.
std::vector<uint8_t> WriteFont(const SFontSource& source);

}  // namespace tools::render
