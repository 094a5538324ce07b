// Seeds of the material definitions: render-file images from the project's
// writer, each with its definition's offset in the first word.
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/MaterialWriter.h"

namespace tools::fuzzseeds {

namespace {

// Writes the definition into a fresh render file, then replaces the first four bytes of the result
// with the definition's offset.
std::vector<uint8_t> Image(const render::SMaterialSource& source) {
    render::CRenderFileWriter writer("QMDL", 4);
    const uint32_t uDefinition = render::AddMaterialDefinition(writer, source);
    std::vector<uint8_t> bytes = writer.GetBytes();
    // Stores the lowest byte first: an offset of 0x120 becomes 20 01 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = uint8_t(uDefinition >> (8 * i));
    return bytes;
}

bool BuildMaterials(std::vector<SFuzzSeed>& out) {
    render::SMaterialSource full;
    full.name = "Skin";
    full.program = "RoomA/basic";
    full.textures[0].name = "RoomA/wall";
    full.textures[1].name = "RoomA/floor";
    full.textures[2].bSlot = false;
    full.auBytes176[3] = 1;
    full.shaderParams = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<uint8_t> a = Image(full);
    AddSeed(out, "full", a.data(), a.size());
    // A default source, with no name, program or parameters set here, goes through the same path
    // as the full one.
    const std::vector<uint8_t> b = Image(render::SMaterialSource{});
    AddSeed(out, "empty", b.data(), b.size());
    return true;
}

CSeedRegistrar s_registrar("material_definition", BuildMaterials);

}  // namespace

}  // namespace tools::fuzzseeds
