// Seeds of the sound-file reader: a bank named twice, one positional and one area sound.
#include "tools/fuzzseeds/LevelFilesSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    return AddRecordSource(out, "sound.bqvnd",
                           "header BQVND001\ni 2 s A s A\n"
                           "i 1 sfffbfffssssffbff P 0 0 0 1 2 100 900 a \"\" \"\" \"\" 1 1 1 1 1\n"
                           "i 1 sffffffffffsss Q 0 0 0 1 1 1 0 0 1 1 L \"\" X\n");
}

CSeedRegistrar s_registrar("sound_file", Build);

}  // namespace

}  // namespace tools::fuzzseeds
