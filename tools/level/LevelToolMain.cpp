// level_tool: writes a scenario's level files from their readable sources.
//   level_tool collision <source> <out.bqvcd>
//   level_tool scene <source> <out.bqvsd>
//   level_tool records <source> <out.bgph|.bqvel|.bqvld|.bqvnd>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/SourceFiles.h"
#include "tools/level/CollisionSource.h"
#include "tools/level/RecordSource.h"
#include "tools/level/SceneSource.h"

// Reads one source file, converts it in memory by the writer that the first argument names, and
// writes the bytes to the output path. Collision and scene sources are parsed into a structure
// first and then written, while record sources go to bytes in one call. The branches share one
// result flag, one error text and one byte vector, so reporting and output stand only once below.
// The exit code is 2 for wrong usage and 1 for a failed step.
int main(int argc, char** argv) {
    // Any other argument count leaves the kind empty and so ends in the usage text.
    const std::string kind = argc == 4 ? argv[1] : "";
    if (kind != "collision" && kind != "scene" && kind != "records") {
        std::fprintf(stderr,
                     "usage: level_tool collision <source> <out.bqvcd>\n"
                     "       level_tool scene <source> <out.bqvsd>\n"
                     "       level_tool records <source> <out.bgph|.bqvel|.bqvld|.bqvnd>\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!tools::ReadWholeFile(argv[2], &text)) {
        std::fprintf(stderr, "level_tool: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string sourceText(text.begin(), text.end());
    std::vector<uint8_t> bytes;
    std::string error;
    bool bWritten = false;
    if (kind == "collision") {
        tools::level::SCollisionSource source;
        // The writer runs only if parsing succeeded.
        bWritten = tools::level::ParseCollisionSource(sourceText, &source, &error) &&
                   tools::level::WriteCollisionFile(source, &bytes, &error);
    } else if (kind == "records") {
        bWritten = tools::level::WriteRecordFile(sourceText, &bytes, &error);
    } else {
        // Only "scene" can get here, as other kinds were turned away at the start; a new kind
        // needs its own branch and a place in that test.
        tools::level::SSceneSource source;
        bWritten = tools::level::ParseSceneSource(sourceText, &source, &error) &&
                   tools::level::WriteSceneFile(source, &bytes, &error);
    }
    if (!bWritten) {
        std::fprintf(stderr, "level_tool: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "level_tool: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
