// Seeds of the entity-list reader: both lists with a repeated name, and a cut name.
#include "tools/fuzzseeds/LevelFilesSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    bool bOk = AddRecordSource(out, "lists.bqvel", "i 3 s Bat s Bat s Ghost\ni 1 s Ghost\n");
    AddSeed(out, "cut.bqvel",
            std::string("\x02\x00\x00\x00"
                        "Bat",
                        7));
    return bOk;
}

CSeedRegistrar s_registrar("entity_list", Build);

}  // namespace

}  // namespace tools::fuzzseeds
