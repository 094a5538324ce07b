// Seeds of the shader-pack reader: packs from the render-file writer, with
// the smallest bytecode (a version token and the end token).
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/ShaderPackWriter.h"

namespace tools::fuzzseeds {

namespace {

bool BuildShaderPacks(std::vector<SFuzzSeed>& out) {
    const std::vector<uint8_t> vertex = {0x00, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    const std::vector<uint8_t> pixel = {0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    tools::render::SShaderPackSource empty;
    AddSeed(out, "empty_windx9.bshdat", tools::render::WriteShaderPack(empty).data(),
            tools::render::WriteShaderPack(empty).size());

    tools::render::SShaderPackSource full;
    full.programs = {{vertex, pixel}, {vertex, {}}};
    full.selections = {{0x3, 0x1, 1}, {0x0, 0x0, 0}, {0x4, 0x4, 5}};
    full.iDefaultProgram = 1;
    full.constants[0] = {{"WorldViewProj", 1000}, {"Tint", 4}, {"Far", 5000}};
    full.constants[1] = {{"Colour", 1101}};
    full.constants[2] = {{"Extra", 132}};
    const std::vector<uint8_t> bytes = tools::render::WriteShaderPack(full);
    AddSeed(out, "full_windx9.bshdat", bytes.data(), bytes.size());
    return true;
}

CSeedRegistrar s_registrar("shader_pack", BuildShaderPacks);

}  // namespace

}  // namespace tools::fuzzseeds
