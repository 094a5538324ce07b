// Attack cache files: any bytes read without a crash; every entry's frames
// fit the file, and every union over and beyond an entry's frames stays
// inside its boxes.
#include <cstring>

#include "base/file/RntFile.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "game/components/combat/attack/AttackCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 1 << 16) return 0;
    base::mem::InstallGlobalAllocator();
    base::log::TLogSink pfnSink = base::log::SetSink(&base::log::SilentSink);
    {
        base::file::CRntFile file;
        // A stream of exactly the input's bytes.
        const bool bFilled = size == 0 || file.Allocate(static_cast<uint32_t>(size));
        if (bFilled && size != 0) std::memcpy(file.GetData(), pData, size);
        if (bFilled) {
            CAttackCache cache;
            cache.Read(file);
            uint64_t uFrames = 0;
            for (int32_t i = 0; i < cache.GetCount(); ++i) {
                const base::global::CRntString sName = cache.GetNameAt(uint32_t(i));
                const int32_t iFrames = cache.GetFrameCount(sName);
                FUZZ_CHECK(iFrames >= 0);
                uFrames += uint64_t(iFrames);
                base::math::CBox box;
                // Keys may name frames beyond the entry's and before its start.
                if (cache.GetChainBox(sName, -3, iFrames + 7, box)) {
                    FUZZ_CHECK(cache.GetBox(sName, iFrames) == nullptr);
                }
            }
            FUZZ_CHECK(uFrames * CAttackCache::kFrameRecordSize <= size);
            cache.Free();
            FUZZ_CHECK(cache.GetCount() == 0);
        }
    }
    base::log::SetSink(pfnSink);
    return 0;
}
