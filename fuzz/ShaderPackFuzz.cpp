// Shader-pack files ("QSHD"): the walk of every list and reference, the
// constant maps and the tables. Without a device no shader is made.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "graphics/res/ShaderPackResource.h"

using namespace qvapi::res;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    auto* pRecord = base::mem::New<CShaderPackResource>(base::mem::E_ALLOC_GRX);
    if (pRecord == nullptr) return 0;
    pRecord->data = CImageView(pData, static_cast<uint32_t>(size));
    if (LoadShaderPackResource(pRecord) && pRecord->bLoaded) {
        for (uint32_t uKind = 0; uKind < kPackConstantKinds; ++uKind) {
            for (int32_t iPosition : pRecord->aaiConstantMaps[uKind]) {
                FUZZ_CHECK(iPosition < static_cast<int32_t>(pRecord->auConstantCounts[uKind]));
            }
        }
        for (uint32_t i = 0; i < pRecord->uSelectionCount; ++i) {
            FUZZ_CHECK(pRecord->pSelections[i].uProgram <= pRecord->uProgramCount);
        }
        qvapi::windx9::TConstantHandle hConstant = nullptr;
        FUZZ_CHECK(!GetPackConstant(pRecord, 0, -1, 1000, hConstant));  // no device, no tables
    }
    UnloadShaderPackResource(pRecord);
    FUZZ_CHECK(!pRecord->bLoaded && pRecord->pPrograms == nullptr && pRecord->uProgramCount == 0);
    base::mem::Delete(pRecord);
    return 0;
}
