// Light-set files ("QLTG"): the walk of the list, the records, their texts,
// curves and curve sets, then lights bound to the records and updated.
#include <cmath>
#include <cstdint>

#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/lights/Light.h"
#include "graphics/lights/LightData.h"
#include "graphics/res/LightSetResource.h"
#include "graphics/res/RenderRes.h"

using namespace qvapi;

// Runs the same bytes through two readers, the bare walk of RebaseLightSetData and the Load of a
// resource, and demands that they agree on validity and on the number of lights. A set that loads
// is then bound to lights by name and updated over time, before the resource is unloaded and
// deleted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    const res::CImageView image(pData, static_cast<uint32_t>(size));
    uint32_t uCount = 0;
    const bool bValid = res::RebaseLightSetData(image, &uCount);

    auto* pBuffer = base::mem::New<fuzz::CInputBuffer>(base::mem::E_ALLOC_APP, pData, size);
    if (pBuffer == nullptr) return 0;
    auto* pRes = static_cast<res::CRenderRes*>(
        res::CRenderRes::Create(pBuffer, base::global::CStrId("fuzz.bclgt"), base::mem::E_ALLOC_GRX));
    if (pRes == nullptr) return 0;
    const bool bLoaded = pRes->Load();
    FUZZ_CHECK(!bLoaded || pRes->GetType() == res::RRT_LIGHT);
    // The check above already rejects a successful load of another type, so agreement with the
    // walk is asked only of light sets.
    if (pRes->GetType() == res::RRT_LIGHT) FUZZ_CHECK(bLoaded == bValid);
    if (bLoaded) {
        FUZZ_CHECK(pRes->GetLightSetResource()->uLightCount == uCount);
        // The first light, and one named by the input's last bytes.
        const char* aszNames[] = {
            "", size >= 3 ? reinterpret_cast<const char*>(pRes->GetImage().GetData()) + size - 3 : ""};
        for (const char* szName : aszNames) {
            // At most three bytes go into four zeroed ones, so the name ends in a NUL even when
            // the image does not.
            char szCopy[4] = {};
            for (uint32_t i = 0; i < 3 && szName[i] != 0; ++i) szCopy[i] = szName[i];
            light::CLight light;
            light.SetName(base::global::CStrId(szCopy));
            light.SetResource(pRes);
            // An empty name must bind whenever the set has a light; a name from the input may
            // match none.
            FUZZ_CHECK(light.IsBound() || szCopy[0] != 0 || uCount == 0);
            for (float fTime : {0.0f, 0.5f, 7.25f, -3.0f, 1e30f, INFINITY, NAN}) light.Update(fTime);
            light::TLightData data;
            light::FillLightData(data, &light);
            FUZZ_CHECK(data.iKind == light.GetKind());
        }
    }
    pRes->Unload();
    FUZZ_CHECK(pRes->GetRecord() == nullptr);
    base::mem::Delete(pRes);
    return 0;
}
