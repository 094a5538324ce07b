// The registry of seed builders.
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// The vector is built on the first call, so registrars in other source files can run in whatever
// order static initialisation takes and still find it constructed.
std::vector<SSeedTarget>& Registry() {
    static std::vector<SSeedTarget> targets;
    return targets;
}

}  // namespace

CSeedRegistrar::CSeedRegistrar(const char* pszTarget, TSeedBuilder pfnBuild) {
    Registry().push_back({pszTarget, pfnBuild});
}

const std::vector<SSeedTarget>& SeedTargets() { return Registry(); }

void AddSeed(std::vector<SFuzzSeed>& out, const std::string& name, const void* pData, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // The bytes are copied, so the caller may reuse or free its buffer afterwards.
    out.push_back({name, std::vector<uint8_t>(p, p + size)});
}

void AddSeed(std::vector<SFuzzSeed>& out, const std::string& name, const std::string& text) {
    AddSeed(out, name, text.data(), text.size());
}

}  // namespace tools::fuzzseeds
