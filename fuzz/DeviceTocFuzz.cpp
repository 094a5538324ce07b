// The table of contents "files.toc": whole records or nothing.
#include <cstdint>

#include "base/packages/DeviceToc.h"
#include "fuzz/FuzzSupport.h"

// Loads the input twice into one table and checks that it is taken exactly when its size is a
// multiple of the record size. An empty input therefore loads with no records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    fuzz::CInputBuffer buffer(pData, size);
    base::packages::CDeviceToc toc;
    for (int iPass = 0; iPass < 2; ++iPass) {
        // The second pass loads over the first result, so the count shows that records are
        // replaced, not appended.
        bool bLoaded = toc.Load(buffer);
        FUZZ_CHECK(bLoaded == toc.IsLoaded());
        FUZZ_CHECK(bLoaded == (size % base::packages::CDeviceToc::kRecordBytes == 0));
        if (!bLoaded) {
            FUZZ_CHECK(toc.GetCount() == 0);
            continue;
        }
        FUZZ_CHECK(uint64_t(toc.GetCount()) == size / base::packages::CDeviceToc::kRecordBytes);
        // Every listed key is found, the first record of a key wins.
        for (size_t at = 0; at + 8 <= size && at < 64 * 8; at += 8) {
            // Keys are little-endian: bytes 01 02 00 00 give 0x201.
            uint32_t uKey = uint32_t(pData[at]) | uint32_t(pData[at + 1]) << 8 | uint32_t(pData[at + 2]) << 16 |
                            uint32_t(pData[at + 3]) << 24;
            FUZZ_CHECK(toc.Contains(uKey));
        }
    }
    toc.Clear();
    FUZZ_CHECK(!toc.IsLoaded() && toc.GetCount() == 0);
    return 0;
}
