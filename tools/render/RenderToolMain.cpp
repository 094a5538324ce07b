// render_tool: builds a render file from its readable source.
//   render_tool <source> <output>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/render/RenderSource.h"

// Runs one conversion in a straight line: the source file is read whole, BuildRenderFile turns it
// into bytes, and those go to the output path. A wrong argument count exits with 2, a failed read,
// build or write with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_tool <source> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "render_tool: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::render::BuildRenderFile(text, bytes, error)) {
        std::fprintf(stderr, "render_tool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Opened only after the build succeeded, because opening truncates: a source with errors
    // leaves an earlier output as it was.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "render_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
