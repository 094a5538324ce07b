// Seeds of the scenario map reader: a small map with entities, properties and
// secrets, and oversized counts in short files.
#include "tools/fuzzseeds/LevelFilesSeeds.h"
#include "tools/minimap/MinimapSource.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    bool bOk = tools::minimap::WriteScenarioMap(
        "name RoomA\norigin 0 0\ncellsize 1000 1000\ngrid 4 2\n"
        "cell 0 0 3 auto\nentity T1 trigger 0 0 0\nproperty s_ActionScenarioLevel RoomB\n"
        "cell 1 0 4 12\nentity C1 card 0 0 0\nproperty s_IDToUnlock Beast01\n"
        "cell 1 1 3 -1\nentity K1 knight_red 0 0 0\nentity X1 coffer 0 0 0\n"
        "cell 3 1 2 0\n",
        &bytes, &error);
    if (bOk) AddSeed(out, "map.bqvmsd", bytes.data(), bytes.size());
    bOk = bOk && AddRecordSource(out, "huge_cells.bqvmsd",
                                 "header BQVMSD01\ns RoomA\nffffffff 0 0 0 0 0 0 1 1\nii 4 2\ni 2147483647\n"
                                 "iiibbfi 0 0 3 0 0 0 255\ni 2147483647\nssifff A card 0 0 0 0\ni 2147483647\n");
    return bOk;
}

CSeedRegistrar s_registrar("minimap_scenario", Build);

}  // namespace

}  // namespace tools::fuzzseeds
