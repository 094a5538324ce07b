// Entity lists: any bytes give two lists without repeated names.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LevelFilesFuzzCommon.h"
#include "game/world/scenario/EntityListFile.h"

namespace {

// Reads the input into a pool list and an animation set list, then compares the names within each.
// A name may stand in both lists, since they are checked apart.
void CheckUnique(const TEntityListNames& names) {
    for (auto* p = names.GetHead(); p != nullptr; p = p->m_pNext) {
        // Starting after p compares each pair once: three names take three comparisons.
        for (auto* q = p->m_pNext; q != nullptr; q = q->m_pNext) FUZZ_CHECK(!(p->m_value == q->m_value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 14) return 0;
    base::mem::InstallGlobalAllocator();
    base::file::CRntFile file;
    if (fuzz::FillStream(file, pData, size)) {
        TEntityListNames pool, animSets;
        ReadEntityListData(file, pool, animSets);
        CheckUnique(pool);
        CheckUnique(animSets);
    }
    return 0;
}
