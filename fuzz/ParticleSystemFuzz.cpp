// Particle-system files ("QPSY"): the checking walk, the loader, a system
// built from the record, stepped and its quads built, and the unloader.
// Without a device the buffers stay pool records.
#include <cstdint>

#include "base/math/Random.h"
#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/particles/ParticleSet.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/particles/ParticleSystemResource.h"

using namespace qvapi;
using namespace qvapi::res;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    auto* pRecord = base::mem::New<CParticleSystemResource>(base::mem::E_ALLOC_GRX);
    if (pRecord == nullptr) return 0;
    // The record views the input bytes directly, so they must stay in place until it is unloaded.
    pRecord->data = CImageView(pData, static_cast<uint32_t>(size));
    const bool bChecked = RebaseParticleSystemData(pRecord->data);
    const bool bLoaded = LoadParticleSystemResource(pRecord) && pRecord->bRebased;
    // Loading must succeed exactly when the walk accepts the data and there is some: for size 0
    // bLoaded must be false, whatever the walk returned.
    FUZZ_CHECK(bLoaded == (bChecked && !pRecord->data.IsEmpty()));
    if (bLoaded) {
        // The fixed seed makes a given input repeat the same run.
        base::math::SRand(1);
        auto* pSystem = base::mem::New<particle::CParticleSystem>(base::mem::E_ALLOC_GRX);
        pSystem->BuildFromResource(*pRecord);
        for (int i = 0; i < 8; ++i) {
            pSystem->Step();
            for (uint32_t s = 0; s < pSystem->GetSetCount(); ++s) {
                particle::CParticleSet* pSet = pSystem->GetSet(s);
                if (pSet == nullptr) continue;
                // Checked after each step and before the quads are built from the live particles.
                FUZZ_CHECK(pSet->GetLiveCount() <= pSet->GetCapacity());
                pSet->BuildVertices(base::math::CVector3D(0.0f, 0.0f, 1.0f));
            }
        }
        // The system is deleted before the record it was built from is unloaded.
        base::mem::Delete(pSystem);
    }
    // Runs for a record that failed to load as well, and must leave it reset in both cases.
    UnloadParticleSystemResource(pRecord);
    FUZZ_CHECK(!pRecord->bRebased && pRecord->pMaterials == nullptr);
    windx9::DrainReleaseQueues();
    base::mem::Delete(pRecord);
    return 0;
}
