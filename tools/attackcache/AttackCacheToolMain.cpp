// attackcache_tool: writes a character's attack cache from its readable source.
//   attackcache_tool <source> <out.bqvca>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/attackcache/AttackCacheSource.h"
#include "tools/common/SourceFiles.h"

// Reads the source file whole, converts it in memory with WriteAttackCache and writes the result
// in binary; the exit status is 2 for wrong usage and 1 for a failed step.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: attackcache_tool <source> <out.bqvca>\n");
        return 2;
    }
    std::vector<uint8_t> text;
    if (!tools::ReadWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "attackcache_tool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::attackcache::WriteAttackCache(std::string(text.begin(), text.end()), &bytes, &error)) {
        std::fprintf(stderr, "attackcache_tool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The output is opened only after the conversion succeeded, because opening truncates it; a
    // faulty source thus leaves an existing file as it was.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test covers both a failed open and a failed write, since a write to an unopened stream
    // also leaves it in a failed state.
    if (!out) {
        std::fprintf(stderr, "attackcache_tool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
