// level_tool: writes a scenario's level files from their readable sources.
//   level_tool collision <source> <out.bqvcd>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/SourceFiles.h"
#include "tools/level/CollisionSource.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "collision") {
        std::fprintf(stderr, "usage: level_tool collision <source> <out.bqvcd>\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!tools::ReadWholeFile(argv[2], &text)) {
        std::fprintf(stderr, "level_tool: cannot read %s\n", argv[2]);
        return 1;
    }
    tools::level::SCollisionSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::level::ParseCollisionSource(std::string(text.begin(), text.end()), &source, &error) ||
        !tools::level::WriteCollisionFile(source, &bytes, &error)) {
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
