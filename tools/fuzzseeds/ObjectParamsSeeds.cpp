// Seeds of the world-object records: a collision record with rotation and
// flags, a collision mask, a positional sound's values and candidates, and an
// area sound's trigger record.
#include <cstdint>
#include <vector>

#include "base/file/RntFile.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

void AddStream(std::vector<SFuzzSeed>& out, const char* pName, uint8_t uKind, uint8_t uMessage,
               base::file::CRntFile& stream) {
    std::vector<uint8_t> bytes{uKind, uMessage};
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetSize());
    AddSeed(out, pName, bytes.data(), bytes.size());
}

bool Build(std::vector<SFuzzSeed>& out) {
    base::file::CRntFile collision;
    collision.WriteFormat("sfffbfffb", "Crate.obj", 0.0f, 50.0f, 0.0f, false, 0.0f, 1.57f, 0.0f, true);
    AddStream(out, "collision.bin", 0, 0, collision);

    base::file::CRntFile mask;
    mask.WriteFormat("s", "PLAYER|AI");
    AddStream(out, "mask.bin", 0, 4, mask);

    base::file::CRntFile values;
    values.WriteFormat("ffff", 0.8f, 1.0f, 500.0f, 2000.0f);
    AddStream(out, "sound_values.bin", 1, 1, values);

    base::file::CRntFile candidates;
    candidates.WriteFormat("sss", "sfx/drip1.wav", "sfx/drip2.wav", "");
    AddStream(out, "candidates.bin", 1, 4, candidates);

    base::file::CRntFile area;
    area.WriteFormat("fffsbsssssbbbbb", 200.0f, 100.0f, 300.0f, "Group", true, "Enabled", "Disabled", "Enter", "Exit",
                     "AllExit", false, true, false, true, false);
    AddStream(out, "area.bin", 2, 1, area);
    return true;
}

CSeedRegistrar s_registrar("object_params", Build);

}  // namespace

}  // namespace tools::fuzzseeds
