// shaderpack_tool: builds a shader-pack file from a "shaderpack" render source
// (tools/render/RenderSource.h) in which a program may name assembly files:
//   vertexasm <file.asm>     the vertex shader assembled from the file
//   pixelasm <file.asm>      the pixel shader assembled from the file
// Paths are relative to the source's folder.
//   shaderpack_tool <source> <output>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/render/RenderSource.h"
#include "tools/shader/ShaderAssembler.h"

namespace {

// Builds a shader pack in two passes over text. ExpandAssembly copies the render source line by
// line and replaces each line that names an assembly file with the assembled bytes in hex;
// BuildRenderFile then turns the expanded text into the file's bytes. Both passes report through
// the same error string, which main prints with the source's name. The output is opened only after
// both have succeeded.
bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The source with every "vertexasm"/"pixelasm" line turned into hex bytecode.
bool ExpandAssembly(const std::string& text, const std::filesystem::path& folder, std::string& out,
                    std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int iLine = 0;
    while (std::getline(lines, line)) {
        ++iLine;
        std::istringstream words(line);
        std::string key, file, rest;
        // The third word is read only to detect surplus input; a missing word leaves its string
        // empty.
        words >> key >> file >> rest;
        if (key != "vertexasm" && key != "pixelasm") {
            // Each line read gives one line written, so line numbers in the expanded text still
            // agree with the source.
            out += line + "\n";
            continue;
        }
        if (file.empty() || !rest.empty()) {
            error = "line " + std::to_string(iLine) + ": '" + key + "' takes one file";
            return false;
        }
        std::string source;
        // An absolute file name replaces the folder when the two are joined.
        if (!ReadText(folder / file, source)) {
            error = "line " + std::to_string(iLine) + ": cannot read " + file;
            return false;
        }
        std::vector<uint8_t> code;
        std::string asmError;
        if (!tools::shader::AssembleShader(source, code, asmError)) {
            // A line number in the assembler's message counts within the assembly file, so that
            // file is named here instead of the render source's line.
            error = file + ": " + asmError;
            return false;
        }
        // On a little-endian machine a vs_2_0 shader becomes "vertex 00 02 FE FF ...", the bytes
        // of its version token 0xFFFE0200 in memory order.
        out += key == "vertexasm" ? "vertex" : "pixel";
        // Room for a space, two hex digits and the terminating null.
        char hex[4];
        for (uint8_t byte : code) {
            std::snprintf(hex, sizeof(hex), " %02X", byte);
            out += hex;
        }
        out += "\n";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shaderpack_tool <source> <output>\n");
        return 2;
    }
    const std::filesystem::path sourcePath(argv[1]);
    std::string text;
    if (!ReadText(sourcePath, text)) {
        std::fprintf(stderr, "shaderpack_tool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string expanded;
    std::string error;
    std::vector<uint8_t> bytes;
    // The second pass runs only if the first succeeded. For a source given without a folder the
    // parent path is empty, so the assembly files are looked up in the current directory.
    if (!ExpandAssembly(text, sourcePath.parent_path(), expanded, error) ||
        !tools::render::BuildRenderFile(expanded, bytes, error)) {
        std::fprintf(stderr, "shaderpack_tool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "shaderpack_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
