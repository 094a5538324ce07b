// Seeds of the pack table: packs from the pack writer.
#include <string>
#include <vector>

#include "fuzz/FuzzNames.h"
#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/pack/PackWriter.h"

namespace tools::fuzzseeds {

namespace {

// Packs of no entry, of one, and of the shared entry names with small contents.
bool BuildPackImages(std::vector<SFuzzSeed>& out) {
    std::vector<uint8_t> image;
    tools::pack::CPackWriter empty;
    if (!empty.Build(&image)) return false;
    AddSeed(out, "empty.pack", image.data(), image.size());

    tools::pack::CPackWriter one;
    if (!one.AddEntry(fuzz::kEntryNames[0], "hello", 5) || !one.Build(&image)) return false;
    AddSeed(out, "one.pack", image.data(), image.size());

    tools::pack::CPackWriter all;
    int iEntry = 0;
    for (const char* pszName : fuzz::kEntryNames) {
        std::string content(size_t(iEntry) * 7, char('A' + iEntry));
        if (!all.AddEntry(pszName, content.data(), content.size())) return false;
        ++iEntry;
    }
    if (!all.Build(&image)) return false;
    AddSeed(out, "all.pack", image.data(), image.size());
    return true;
}

CSeedRegistrar s_registrar("pack_toc", BuildPackImages);

}  // namespace

}  // namespace tools::fuzzseeds
