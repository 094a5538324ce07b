// The material-definition record and its references.
#include "tools/render/MaterialWriter.h"

namespace tools::render {

namespace {

// Writes a material definition as one fixed record plus the texts, texture slots and shader
// parameters it refers to. AddMaterialDefinition reserves the record first and puts every field at
// an offset from its start d, which it returns for the caller to refer to. PutWords and PutFloats
// fill runs of 4-byte fields, and TextOrNone gives 0 for an empty text.
void PutWords(CRenderFileWriter& w, uint32_t uAt, const uint32_t* pWords, uint32_t uCount) {
    for (uint32_t i = 0; i < uCount; ++i) w.PutWord(uAt + 4 * i, pWords[i]);
}

void PutFloats(CRenderFileWriter& w, uint32_t uAt, const float* pFloats, uint32_t uCount) {
    for (uint32_t i = 0; i < uCount; ++i) w.PutFloat(uAt + 4 * i, pFloats[i]);
}

uint32_t TextOrNone(CRenderFileWriter& w, const std::string& text) { return text.empty() ? 0 : w.AddText(text); }

}  // namespace

uint32_t AddMaterialDefinition(CRenderFileWriter& w, const SMaterialSource& s) {
    // The last field put is the second word of auFeatures268, at 272, so the size must be at least
    // 276.
    const uint32_t d = w.Reserve(kMaterialDefinitionSize);
    w.PutWord(d + 0, TextOrNone(w, s.name));
    w.PutWord(d + 4, TextOrNone(w, s.program));
    PutWords(w, d + 8, s.auWords8, 2);
    for (uint32_t b = 0; b < 3; ++b) PutFloats(w, d + 16 + 12 * b, s.aafBlocksAbc[b], 3);
    for (uint32_t p = 0; p < 5; ++p) PutWords(w, d + 56 + 16 * p, s.params[p].data(), 4);
    PutWords(w, d + 136, s.auIndices136, 3);
    for (uint32_t t = 0; t < 3; ++t) {
        const SMaterialTextureSource& texture = s.textures[t];
        // Each texture takes two words, name then slot: texture 2 uses 164 and 168. Without bSlot
        // only the name is put.
        w.PutWord(d + 148 + 8 * t, TextOrNone(w, texture.name));
        if (!texture.bSlot) continue;
        const uint32_t uSlot = w.Reserve(60);
        // Starts at 1: mapping[0] is not written, and entries 1 to 14 fill bytes 4 to 59 of the
        // slot.
        for (uint32_t i = 1; i < 15; ++i) w.PutWord(uSlot + 4 * i, texture.mapping[i]);
        w.PutWord(d + 152 + 8 * t, uSlot);
    }
    w.PutWord(d + 172, s.uWord172);
    // Bytes 176 to 180 go in as two words: 176-179 and 180 with zero padding.
    w.PutWord(d + 176, uint32_t(s.auBytes176[0]) | uint32_t(s.auBytes176[1]) << 8 | uint32_t(s.auBytes176[2]) << 16 |
                           uint32_t(s.auBytes176[3]) << 24);
    w.PutWord(d + 180, s.auBytes176[4]);
    w.PutWord(d + 184, s.uWord184);
    w.PutWord(d + 188, s.uWord188);
    w.PutFloat(d + 192, s.fFloat192);
    w.PutWord(d + 196, s.uFlags);
    w.PutWord(d + 200, s.uWord200);
    for (uint32_t b = 0; b < 2; ++b) PutFloats(w, d + 204 + 12 * b, s.aafBlocksDe[b], 3);
    w.PutWord(d + 228, s.uWord228);
    PutFloats(w, d + 232, s.afFloats232, 6);
    w.PutWord(d + 256, TextOrNone(w, s.switchName));
    w.PutWord(d + 260, s.uWord260);
    std::vector<uint32_t> items;
    // Each parameter is added as its own 16 bytes, and the list then holds their offsets in the
    // same order.
    for (const auto& param : s.shaderParams) items.push_back(w.AddBytes(param.data(), 16));
    w.PutWord(d + 264, w.AddList(items));
    PutWords(w, d + 268, s.auFeatures268, 2);
    return d;
}

}  // namespace tools::render
