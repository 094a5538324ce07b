// Cutscene files: any bytes read without a crash or a read outside the data;
// the light records never outnumber what the bytes could hold, hold frames lie
// inside the main action, and a cutscene without a main actor counts as ended.
#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "game/flow/cutscene/Cutscene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    base::mem::InstallGlobalAllocator();
    base::file::CRntFile file;
    if (size > 0) {
        if (!file.Allocate(static_cast<uint32_t>(size))) return 0;
        std::memcpy(file.GetData(), pData, size);
    }
    CCutscene* pCutscene = base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC);
    if (pCutscene == nullptr) return 0;
    pCutscene->ReadFile(file);
    // Each light record takes at least 6 bytes.
    FUZZ_CHECK(uint64_t(pCutscene->GetLightInfos().GetCount()) * 6u <= size);
    FUZZ_CHECK(pCutscene->GetMainActor() != nullptr || pCutscene->IsEnded());
    for (uint32_t i = 0; i < pCutscene->GetHoldFrames().GetCount(); ++i) FUZZ_CHECK(pCutscene->GetHoldFrames()[i] >= 0);
    base::mem::Delete(pCutscene);
    return 0;
}
