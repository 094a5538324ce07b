// Seeds of the font reader: fonts from the render-file writer, without
// tables, with one table and with several.
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/FontWriter.h"

namespace tools::fuzzseeds {

namespace {

// WriteFont returns the bytes directly, so unlike the builders that parse a text there is no
// failure to pass on.
void AddFont(std::vector<SFuzzSeed>& out, const char* szName, const tools::render::SFontSource& source) {
    const std::vector<uint8_t> bytes = tools::render::WriteFont(source);
    AddSeed(out, szName, bytes.data(), bytes.size());
}

bool BuildFonts(std::vector<SFuzzSeed>& out) {
    tools::render::SFontSource empty;
    empty.texture = "RoomA/atlas.bctex";
    AddFont(out, "empty.bfont", empty);

    // Copying the empty font keeps its texture path.
    tools::render::SFontSource one = empty;
    one.reference = {1, 2, 3, 4};
    tools::render::SFontTableSource table;
    table.name = "Main";
    table.reference = {9, 9};
    table.uTextureWidth = 256;
    table.uTextureHeight = 128;
    table.uFirstCode = 32;
    table.uCodeCount = 8;
    table.glyphs = {{0, 0, 8, 16}, {64, 32, 16, 16}};
    // The map has one entry for each code: eight for codes 32 to 39. Keep its length equal to
    // uCodeCount when changing either.
    table.map = {1, 0, 2, 2, 0, 1, 0, 2};
    one.tables = {table};
    AddFont(out, "one.bfont", one);

    tools::render::SFontSource several = one;
    // The font "one" holds its own copy of the table, so these edits leave its "Main" table
    // unchanged.
    table.name = "Small";
    // Four codes from here end at 0xFFFFFFF3, close to the top of the 32-bit range but without
    // wrapping.
    table.uFirstCode = 0xFFFFFFF0u;
    table.uCodeCount = 4;
    table.map = {0, 1, 0, 2};
    several.tables.push_back(table);
    several.tables.push_back(one.tables[0]);  // a repeated name
    AddFont(out, "several.bfont", several);
    return true;
}

CSeedRegistrar s_registrar("font_file", BuildFonts);

}  // namespace

}  // namespace tools::fuzzseeds
