// Writing font files.
#include "tools/render/FontWriter.h"

#include "tools/render/RenderFileWriter.h"

namespace tools::render {

namespace {

// Turns a font description into the bytes of a font file. WriteFont fills the root's words, then
// builds one 36-byte record per table and puts the list of their offsets into word 28. AddHalves
// stores glyph rectangles and code maps as 16-bit values, low byte first.
uint32_t AddHalves(CRenderFileWriter& writer, const std::vector<uint16_t>& values) {
    std::vector<uint8_t> bytes;
    for (uint16_t u : values) {
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return writer.AddBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

std::vector<uint8_t> WriteFont(const SFontSource& source) {
    CRenderFileWriter writer("QFNT", 24);
    writer.PutWord(8, writer.AddText(source.texture));
    writer.PutWord(24, writer.AddBytes(source.reference.data(), static_cast<uint32_t>(source.reference.size())));
    std::vector<uint32_t> tables;
    for (const SFontTableSource& table : source.tables) {
        // The record is reserved before its contents are added. That works because uTable is an
        // offset, not a pointer, and stays good while the file grows.
        const uint32_t uTable = writer.Reserve(36);
        writer.PutWord(uTable, writer.AddText(table.name));
        writer.PutWord(uTable + 4,
                       writer.AddBytes(table.reference.data(), static_cast<uint32_t>(table.reference.size())));
        writer.PutWord(uTable + 8, table.uTextureWidth);
        writer.PutWord(uTable + 12, table.uTextureHeight);
        // Flattened to four halves, or 8 bytes, per glyph: glyph 2 starts at byte 16, and a map
        // entry of 3 selects it.
        std::vector<uint16_t> glyphs;
        for (const SFontGlyph& glyph : table.glyphs)
            glyphs.insert(glyphs.end(), {glyph.uX, glyph.uY, glyph.uWidth, glyph.uHeight});
        writer.PutWord(uTable + 20, AddHalves(writer, glyphs));
        writer.PutWord(uTable + 24, table.uFirstCode);
        writer.PutWord(uTable + 28, table.uCodeCount);
        writer.PutWord(uTable + 32, AddHalves(writer, table.map));
        tables.push_back(uTable);
    }
    writer.PutWord(28, writer.AddList(tables));
    return writer.GetBytes();
}

}  // namespace tools::render
