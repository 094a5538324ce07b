// Model files ("QMDL"): the checking walk, the loader with its buffers and
// side tables, draw records built from every mesh, and the unloader. Without
// a device the buffers stay pool records.
#include <cstdint>

#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/models/GeometryDrawRecord.h"
#include "graphics/models/ModelResource.h"

using namespace qvapi;
using namespace qvapi::res;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    auto* pRecord = base::mem::New<CModelResource>(base::mem::E_ALLOC_GRX);
    if (pRecord == nullptr) return 0;
    pRecord->data = CImageView(pData, static_cast<uint32_t>(size));
    const bool bChecked = RebaseModelData(pRecord->data);
    const bool bLoaded = LoadModelResource(pRecord) && pRecord->bRebased;
    FUZZ_CHECK(bLoaded == (bChecked && !pRecord->data.IsEmpty()));
    if (bLoaded) {
        const base::math::CMatrix4x4 world;
        for (uint32_t i = 0; i < pRecord->uMeshCount; ++i) {
            SGeometryDrawRecord record;
            FUZZ_CHECK(record.BuildFromMesh(*pRecord, pRecord->pMeshes[i].uRecord));
            FUZZ_CHECK(record.uStreamCount == pRecord->pMeshes[i].uStreamCount);
            if (record.uPartCount > 0 && record.pParts[0].uMatrixCount > 0) record.pParts[0].ppMatrices[0] = &world;
            record.UpdateBounds();
        }
    }
    UnloadModelResource(pRecord);
    FUZZ_CHECK(!pRecord->bRebased && pRecord->pVertexBuffers == nullptr && pRecord->uVertexBufferCount == 0);
    windx9::DrainReleaseQueues();
    base::mem::Delete(pRecord);
    return 0;
}
