// Seeds of the symbol-table reader: a table with data after its codes, codes
// that wrap, and a file too short for them.
#include "tools/fuzzseeds/FuzzSeeds.h"
#include "tools/gui/SymbolSource.h"

namespace tools::fuzzseeds {

namespace {

bool Build(std::vector<SFuzzSeed>& out) {
    const char* const kSources[][2] = {
        {"icons.uct", "uct\ncodes 0xA0 0xAF\nbytes 1 2 3 4\n"},
        {"wrap.uct", "uct\ncodes 0x10 0x05\n"},
        {"tiny.uct", "uct\nbytes 0x10 0\n"},
    };
    for (const auto& source : kSources) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!tools::gui::WriteSymbolTable(source[1], &bytes, &error)) return false;
        AddSeed(out, source[0], bytes.data(), bytes.size());
    }
    return true;
}

CSeedRegistrar s_registrar("symbol_table", Build);

}  // namespace

}  // namespace tools::fuzzseeds
