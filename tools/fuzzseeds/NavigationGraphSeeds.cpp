// Seeds of the navigation-graph reader: a small graph with links out of range, and an oversized count.
#include "tools/fuzzseeds/LevelFilesSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    bool bOk =
        AddRecordSource(out, "graph.bgph", "i 3 fff 0 0 0 fff 10 0 0 fff 0 10 0\ni 2 i 1 i 2\ni 1 i -1\ni 2 i 7 i 2\n");
    bOk = bOk && AddRecordSource(out, "huge.bgph", "i 100000000 fff 0 0 0\n");
    return bOk;
}

CSeedRegistrar s_registrar("navigation_graph", Build);

}  // namespace

}  // namespace tools::fuzzseeds
