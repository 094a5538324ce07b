// Seeds of the glyph-table reader: a table with bytes after its sections, one
// of exactly the sections, and one a byte short of them.
#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/gui/SymbolSource.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    const char* const kSources[][2] = {
        {"pad.glyphs", "glyphs\nheader 71 76 89 80 1\nfield 1 28\nfield 5 32\nbytes 0xA3 0 0xA4 0\n"},
        {"bare.glyphs", "glyphs\n"},
        {"short.glyphs", "glyphs\nheader 71 76 89 80\nlength 27\n"},
    };
    for (const auto& source : kSources) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!tools::gui::WriteGlyphTable(source[1], &bytes, &error)) return false;
        AddSeed(out, source[0], bytes.data(), bytes.size());
    }
    return true;
}

CSeedRegistrar s_registrar("glyph_table", Build);

}  // namespace

}  // namespace tools::fuzzseeds
