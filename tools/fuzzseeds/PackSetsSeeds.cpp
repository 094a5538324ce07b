// Seeds of the pack-set descriptor ".bpsi", written word by word.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzNames.h"
#include "tools/common/LittleEndian.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

// Builds pack-set descriptors in memory from two primitives, a word and a name led by its length.
// The order of calls is the file layout: the words 1 and 0, the number of sets, then for each set
// its name, its package count and that many package names. BuildDescriptors emits three such
// files.
class CDescriptor {
public:
    void Word(uint32_t uValue) { tools::AppendWord(&m_bytes, uValue); }
    void Name(const std::string& name) {
        Word(uint32_t(name.size()));
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

bool BuildDescriptors(std::vector<SFuzzSeed>& out) {
    CDescriptor none;
    none.Word(1);
    none.Word(0);
    none.Word(0);
    AddSeed(out, "none.bpsi", none.Bytes().data(), none.Bytes().size());

    // Sets that share package names.
    CDescriptor sets;
    sets.Word(1);
    sets.Word(0);
    sets.Word(uint32_t(std::size(fuzz::kSetNames)));
    int iSet = 0;
    for (const char* pszSet : fuzz::kSetNames) {
        sets.Name(pszSet);
        sets.Word(uint32_t(iSet + 1));
        // The loop runs iSet + 1 times to match the count just written: set 0 lists common0, set 1
        // lists common0 and common1.
        for (int i = 0; i <= iSet; ++i) sets.Name("pkg/common" + std::to_string(i) + ".pkg");
        ++iSet;
    }
    AddSeed(out, "sets.bpsi", sets.Bytes().data(), sets.Bytes().size());

    // The longest names the descriptor allows.
    CDescriptor longest;
    longest.Word(1);
    longest.Word(0);
    longest.Word(1);
    longest.Name(fuzz::kSetNames[0]);
    longest.Word(1);
    longest.Name(std::string(255, 'n'));
    AddSeed(out, "longest.bpsi", longest.Bytes().data(), longest.Bytes().size());
    return true;
}

CSeedRegistrar s_registrar("pack_sets", BuildDescriptors);

}  // namespace

}  // namespace tools::fuzzseeds
