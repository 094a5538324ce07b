// Seeds of the scene-description reader: descriptions from the level writer
// (empty, models and lights in every section, ignored sections only) and cut
// or damaged copies (a count beyond the data, a negative count, a name
// without its NUL).
#include <string>
#include <vector>

#include "tools/common/LittleEndian.h"
#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/level/SceneSource.h"

namespace tools::fuzzseeds {

namespace {

bool Write(const std::string& text, std::vector<uint8_t>* pBytes) {
    tools::level::SSceneSource source;
    std::string error;
    return tools::level::ParseSceneSource(text, &source, &error) &&
           tools::level::WriteSceneFile(source, pBytes, &error);
}

bool BuildSceneDescriptions(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> empty, full, ignored;
    if (!Write("", &empty) ||
        !Write("model RoomA_Floor 1 0 2\nmodel Blocker 0 1 31 7 1 2 3 4 5 6 7\nignoredmodel Old 1 1 1\n"
               "ignoredtext Notes\nlight KeyLight 0xFFFF\nlight fill 3 9\nlasttext End\n",
               &full) ||
        !Write("ignoredmodel Old 1 1 1\nignoredtext A\nignoredtext B\nlasttext C\n", &ignored))
        return false;
    AddSeed(out, "empty.bqvsd", empty.data(), empty.size());
    AddSeed(out, "full.bqvsd", full.data(), full.size());
    AddSeed(out, "ignored.bqvsd", ignored.data(), ignored.size());
    AddSeed(out, "cut.bqvsd", full.data(), full.size() / 2);
    std::vector<uint8_t> damaged = full;
    PutWord(&damaged, 8, 0x7FFFFFFFu);
    AddSeed(out, "huge_count.bqvsd", damaged.data(), damaged.size());
    PutWord(&damaged, 8, 0xFFFFFFFFu);
    AddSeed(out, "negative_count.bqvsd", damaged.data(), damaged.size());
    std::vector<uint8_t> longName(empty.begin(), empty.begin() + 8);
    AppendWord(&longName, 1);
    longName.insert(longName.end(), 200, 'x');
    AddSeed(out, "long_name.bqvsd", longName.data(), longName.size());
    return true;
}

CSeedRegistrar s_registrar("scene_description", BuildSceneDescriptions);

}  // namespace

}  // namespace tools::fuzzseeds
