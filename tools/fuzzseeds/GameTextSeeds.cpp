// Seeds of the game-text conversions: each form of the encoding once, UTF-8
// of one, two and three bytes, and the cut-off and malformed cases.
#include <string>
#include <vector>

#include "services/input/text/GameText.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool BuildGameText(std::vector<SFuzzSeed>& out) {
    const char* const kTexts[] = {
        "Hero 01",
        "Caf\xE9 \x80\x8A\x8C\x9A\x9C\xFF",
        "\x01\x43\x02\xFF\x09\x01",
        "@[04e00]@[0ffff]@[0 0x1]@[01234567]@[0",
        "Caf\xC3\xA9 \xE2\x82\xAC \xE3\x81\x82 \xE4\xB8\x80",
        "\x80\xBF\xC3",
        "\xE3\x83\xBF\xC0\x80\xF0\x9F\x98\x80",
        "a\x01",
        "",
    };
    int i = 0;
    for (const char* pText : kTexts) AddSeed(out, "text" + std::to_string(i++) + ".txt", std::string(pText));
    // A text longer than one result buffer, written by the encoder itself.
    std::u16string wide(300, u'\x4E00');
    std::string game(kGameTextBufferSize, '\0');
    game.resize(WideToGameText(wide.c_str(), game.data(), game.size()));
    AddSeed(out, "long.txt", game + std::string(600, '\xE9'));
    return true;
}

CSeedRegistrar s_registrar("game_text", BuildGameText);

}  // namespace

}  // namespace tools::fuzzseeds
