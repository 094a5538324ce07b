// fuzzseeds <folder> [target ...]: writes the seed inputs of every target (or
// of the named ones) to <folder>/<target>/, one file a seed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"

using namespace tools::fuzzseeds;

// Builds and writes one target at a time, stopping at the first failure. Files of targets already
// finished stay on disk.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzzseeds <folder> [target ...]\n");
        return 2;
    }
    // With only the folder given this range is empty, which selects every target in the loop
    // below.
    std::vector<std::string> wanted(argv + 2, argv + argc);
    int iWritten = 0;
    for (const SSeedTarget& target : SeedTargets()) {
        bool bWanted = wanted.empty();
        for (const std::string& w : wanted) bWanted = bWanted || w == target.pszName;
        if (!bWanted) continue;
        std::vector<SFuzzSeed> seeds;
        // Building comes before the folder is made, so a target whose builder fails writes
        // nothing.
        if (!target.pfnBuild(seeds)) {
            std::fprintf(stderr, "fuzzseeds: the seeds of %s could not be built\n", target.pszName);
            return 1;
        }
        std::filesystem::path folder = std::filesystem::path(argv[1]) / target.pszName;
        std::error_code error;
        // The error_code overload reports failure without throwing. A folder that could not be
        // made shows up below as a failed write.
        std::filesystem::create_directories(folder, error);
        for (const SFuzzSeed& seed : seeds) {
            std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
            // A failed open leaves the stream in a failed state, so this test catches it too.
            if (!file) {
                std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (folder / seed.name).c_str());
                return 1;
            }
        }
        std::printf("%s: %zu seeds\n", target.pszName, seeds.size());
        ++iWritten;
    }
    // Unknown names are looked for last: "font_file nosuch" writes the fonts first, then exits
    // with 1.
    for (const std::string& w : wanted) {
        bool bKnown = false;
        for (const SSeedTarget& target : SeedTargets()) bKnown = bKnown || w == target.pszName;
        if (!bKnown) {
            std::fprintf(stderr, "fuzzseeds: no target %s\n", w.c_str());
            return 1;
        }
    }
    // Failure here means that no names were given and no target was registered.
    return iWritten > 0 || !wanted.empty() ? 0 : 1;
}
