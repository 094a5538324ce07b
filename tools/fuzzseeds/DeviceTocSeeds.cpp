// Seeds of "files.toc": records of CRC keys and sizes.
#include <cstring>
#include <vector>

#include "base/global/Crc32.h"
#include "fuzz/FuzzNames.h"
#include "tools/common/LittleEndian.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool BuildTocs(std::vector<SFuzzSeed>& out) {
    AddSeed(out, "empty.toc", nullptr, 0);
    std::vector<uint8_t> bytes;
    uint32_t uSize = 100;
    for (const char* pszName : fuzz::kEntryNames) {
        tools::AppendWord(&bytes, base::global::ComputeCrc32(uint32_t(std::strlen(pszName)), pszName));
        tools::AppendWord(&bytes, uSize);
        uSize *= 3;
    }
    AddSeed(out, "files.toc", bytes.data(), bytes.size());
    // The same key twice: the first record wins.
    tools::AppendWord(&bytes, base::global::ComputeCrc32(5, fuzz::kEntryNames[0]));
    tools::AppendWord(&bytes, 1);
    AddSeed(out, "twice.toc", bytes.data(), bytes.size());
    return true;
}

CSeedRegistrar s_registrar("device_toc", BuildTocs);

}  // namespace

}  // namespace tools::fuzzseeds
