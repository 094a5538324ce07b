// Seeds of the package device: packages of the shared entry names.
#include <string>
#include <vector>

#include "fuzz/FuzzNames.h"
#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/pack/PackWriter.h"

namespace tools::fuzzseeds {

namespace {

bool BuildPackages(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> image;
    tools::pack::CPackWriter all;
    int iEntry = 0;
    for (const char* pszName : fuzz::kEntryNames) {
        std::string content(size_t(iEntry) * 5 + 1, char('a' + iEntry));
        if (!all.AddEntry(pszName, content.data(), content.size())) return false;
        ++iEntry;
    }
    if (!all.Build(&image)) return false;
    AddSeed(out, "all.pkg", image.data(), image.size());

    // One entry among others the target does not ask for.
    tools::pack::CPackWriter mixed;
    if (!mixed.AddEntry("other/x.bin", "xyz", 3) || !mixed.AddEntry(fuzz::kEntryNames[1], "level", 5) ||
        !mixed.AddEntry(fuzz::kEntryNames[3], "", 0) || !mixed.Build(&image))
        return false;
    AddSeed(out, "mixed.pkg", image.data(), image.size());
    return true;
}

CSeedRegistrar s_registrar("package", BuildPackages);

}  // namespace

}  // namespace tools::fuzzseeds
