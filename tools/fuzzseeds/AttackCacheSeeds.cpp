// Seeds of the attack cache reader: boxes and frames without one, a record cut
// short, more attacks announced than written, and an impossible frame count.
#include "tools/attackcache/AttackCacheSource.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool Add(std::vector<SFuzzSeed>& out, const char* szName, const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tools::attackcache::WriteAttackCache(source, &bytes, &error)) return false;
    AddSeed(out, szName, bytes.data(), bytes.size());
    return true;
}

bool Build(std::vector<SFuzzSeed>& out) {
    const std::string kTwo =
        "attack attack_dd 6\nbox 1 3  0 -10 -5  120 40 5\nbox 4  0 0 0  1 1 1\n"
        "attack whip_w 3\nbox 0 2  -200 0 -5  0 60 5\n";
    return Add(out, "two.bqvca", kTwo) && Add(out, "cut.bqvca", kTwo + "cut 70\n") &&
           Add(out, "announced.bqvca", "count 5\n" + kTwo) && Add(out, "huge.bqvca", "count 2147483647\n") &&
           Add(out, "frames.bqvca", "attack a 1\nbox 0  1 1 1  2 2 2\ncut 32\n") && Add(out, "empty.bqvca", "");
}

CSeedRegistrar s_registrar("attack_cache", Build);

}  // namespace

}  // namespace tools::fuzzseeds
