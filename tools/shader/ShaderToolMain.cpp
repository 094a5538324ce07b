// shader_tool <source.asm> <output>: assembles one shader source into bytecode.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/shader/ShaderAssembler.h"

// Reads a whole assembly file, passes it to AssembleShader and writes the bytecode, returning 2
// for wrong usage and 1 for any other failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shader_tool <source.asm> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "shader_tool: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytecode;
    std::string error;
    if (!tools::shader::AssembleShader(source, bytecode, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Opened only once the assembly has succeeded, because truncating earlier would destroy an
    // existing output on a source error.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytecode.data()), static_cast<std::streamsize>(bytecode.size()));
    // A failed open leaves the stream in a failed state, so this test covers both the open and the
    // write.
    if (!out) {
        std::fprintf(stderr, "shader_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
