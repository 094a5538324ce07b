// Seeds of the logic-file reader: every record kind once, a placed entity of a
// class that does not exist with each message parameter code, and a camera cut off.
#include "tools/fuzzseeds/LevelFilesSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    std::string full =
        "header BQVLD001\nffff 1 2 3 4\n"
        "i 1 sffffff Start 0 0 0 190 180 -720\n"
        "i 1 si A 2 i 2 fff 0 0 0 fff 1 1 1 i 0\n"
        "i 1 sfffffffbfffffbffffsffb Cam 0 0 0 0 0 0 0 1 0 0 0 0 0 1 1 1 0.8 0.5 RAIL 13 13 1\n"
        "i 1 ss E NoClass ffffff 0 0 0 0 0 0\n"
        "i 1 ssi \"\" M 5 i 98 b 1 i 102 f 1 i 105 i 2 i 115 s T i 99\n";
    for (int i = 1; i < 16; ++i) full += "i 0\n";
    bool bOk = AddRecordSource(out, "logic.bqvld", full);
    bOk = bOk && AddRecordSource(out, "cutcamera.bqvld", "header BQVLD001\nffff 0 0 0 0\ni 0 i 0 i 2 sfff C 1 2 3\n");
    return bOk;
}

CSeedRegistrar s_registrar("logic_file", Build);

}  // namespace

}  // namespace tools::fuzzseeds
