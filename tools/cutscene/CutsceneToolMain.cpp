// cutscene_tool: writes a cutscene file from its readable source.
//   cutscene_tool <source> <out.bqvcu>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/SourceFiles.h"
#include "tools/cutscene/CutsceneSource.h"

// Turns one readable cutscene source into its binary file by reading, parsing, building the bytes
// in memory and then writing them. The output is opened only after parsing and building succeed,
// so a bad source leaves an existing output file as it was. The exit code is 2 for wrong
// arguments, 1 for a failed step and 0 for success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cutscene_tool <source> <out.bqvcu>\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!tools::ReadWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "cutscene_tool: cannot read %s\n", argv[1]);
        return 1;
    }
    tools::cutscene::SCutsceneSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::cutscene::ParseCutsceneSource(std::string(text.begin(), text.end()), &source, &error) ||
        !tools::cutscene::WriteCutsceneFile(source, &bytes, &error)) {
        std::fprintf(stderr, "cutscene_tool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Also catches a failed open, since writing to a failed stream leaves it failed.
    if (!out) {
        std::fprintf(stderr, "cutscene_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
