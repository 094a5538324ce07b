// Seeds of the texture reader: texture files from the render-file writer.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/render/RenderSource.h"

namespace tools::fuzzseeds {

namespace {

// Builds one texture file from each readable source and adds it as a seed, stopping with false at
// the first source that cannot be built. The registrar below ties this function to the name
// "texture_file".
bool BuildTextures(std::vector<SFuzzSeed>& out) {
    // Neighbouring literals without a comma between them join into one source; a comma too many
    // would split a texture in two.
    const char* const aszSources[] = {
        "texture\nname Hero/skin\nformat 1 2\nsize 2 2\nlevel\nFF0000FF 00FF00FF 0000FFFF FFFFFFFF\nlevel\n"
        "808080FF\n",
        "texture\nname RoomA/floor\nformat 3 14\nsize 4 4\nlevel\n"
        "FF0000FF FF0000FF 0000FFFF 0000FFFF FF0000FF FF0000FF 0000FFFF 0000FFFF\n"
        "FF0000FF FF0000FF 0000FFFF 0000FFFF FF0000FF FF0000FF 0000FFFF 0000FFFF\n",
        "texture\nname Empty\nvalue 3\nformat 1 1\nsize 8 8\nlevelcount 0\nnopixels\n",
        "texture\nformat 1 4\nsize 4 1\nraw\n01 02 03 04\n",
    };
    int iIndex = 0;
    for (const char* szSource : aszSources) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!tools::render::BuildRenderFile(szSource, bytes, error)) return false;
        // Names count up from texture0.bctex in table order, so inserting a source renames those
        // after it.
        AddSeed(out, "texture" + std::to_string(iIndex++) + ".bctex", bytes.data(), bytes.size());
    }
    return true;
}

CSeedRegistrar s_registrar("texture_file", BuildTextures);

}  // namespace

}  // namespace tools::fuzzseeds
