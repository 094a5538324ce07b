// Seeds of the label layout: three setting bytes (flags, minimum character
// width + 1, line width in units of 3 pixels), then a text with the constructs
// whose wrap rules meet: keys, bars, at signs, items, symbols, control bytes,
// wide characters and spaces at the break.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    struct SSeed {
        uint8_t uFlags;
        uint8_t uMinWidth;
        uint8_t uWidth;
        const char* szText;
    };
    const SSeed kSeeds[] = {
        {0x30, 0, 21, "Say #GREET# now and #LONG"},
        {0x30, 0, 21, "aaa bbb ccc|ddd@|eee\nfff\n"},
        {0x34, 0, 21, "x@[Big:0.5]@[1A3] @[Big]@[5A3]@@@[Missing]"},
        {0x30, 21, 21,
         "\x01"
         "a\x09"
         "b\x02\x01 M W"},
        {0x00, 0, 0, "W W WWW"},
        {0xF1, 201, 255, "a|b|c|d|e|f"},
        {0x3A, 0, 1, "@[Big]@[Big] @[1A3]\x09"},
        {0x32, 0, 40, "#GREET#@["},
    };
    int i = 0;
    for (const SSeed& seed : kSeeds) {
        std::string bytes;
        bytes += static_cast<char>(seed.uFlags);
        bytes += static_cast<char>(seed.uMinWidth);
        bytes += static_cast<char>(seed.uWidth);
        bytes += seed.szText;
        AddSeed(out, "label" + std::to_string(i++) + ".bin", bytes);
    }
    return true;
}

CSeedRegistrar s_registrar("label_layout", Build);

}  // namespace

}  // namespace tools::fuzzseeds
