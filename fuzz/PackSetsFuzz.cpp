// The pack-set descriptor ".bpsi": sets and their package names.
#include <cstdint>

#include "base/global/RntList.h"
#include "base/packages/PackSetManager.h"
#include "fuzz/FuzzNames.h"
#include "fuzz/FuzzSupport.h"

using base::global::CStrId;

// The result of each load is ignored, because a damaged descriptor is allowed to fail. The checks
// below must hold for whatever names were kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    fuzz::CInputBuffer buffer(pData, size);
    base::packages::CPackSetManager sets;
    // A second load adds to the first.
    sets.Load(buffer);
    sets.Load(buffer);
    for (const char* pszSet : fuzz::kSetNames) {
        base::global::CRntList<CStrId> names;
        if (!sets.GetPackNames(CStrId(pszSet), names)) continue;
        for (auto* pNode = names.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            FUZZ_CHECK(pNode->m_value.GetLength() <= int32_t(base::packages::CPackSetManager::kMaxNameBytes));
        }
    }
    // The bound uses the input size once although the buffer was loaded twice: a 10-byte input may
    // leave at most 10 / 4 = 2 names.
    FUZZ_CHECK(sets.GetPackNameCount() <= size / 4);
    sets.Clear();
    FUZZ_CHECK(sets.GetSetCount() == 0 && sets.GetPackNameCount() == 0);
    return 0;
}
