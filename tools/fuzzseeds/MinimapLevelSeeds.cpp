// Seeds of the level minimap reader: sections, scenarios with transitions and
// landmarks, and oversized counts in a short file.
#include "tools/fuzzseeds/LevelFilesSeeds.h"
#include "tools/minimap/MinimapSource.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> bytes;
    std::string error;
    bool bOk = tools::minimap::WriteLevelMinimap(
        "section SectionA\nscenario RoomA 1 2\ntransition Right RoomB cost 2 exit Up cell 3 0\n"
        "scenario RoomB\ntransition Left RoomA cost -1\nsection SectionB\n"
        "landmark Goal SectionA RoomB 1 0\nlandmark Goal SectionB RoomA 0 0\n",
        &bytes, &error);
    if (bOk) AddSeed(out, "level.bqvmd", bytes.data(), bytes.size());
    bOk = bOk && AddRecordSource(out, "huge.bqvmd", "header BQVMD001\ni 2147483647\ns SectionA\ni 2147483647\n");
    return bOk;
}

CSeedRegistrar s_registrar("minimap_level", Build);

}  // namespace

}  // namespace tools::fuzzseeds
