// Camera-animation files ("QCAN"): the walk of the list, the records, their
// aim points, curve triples and curves, then each camera built and updated.
#include <cmath>
#include <cstdint>

#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/camera/CameraAnimation.h"
#include "graphics/camera/CameraAnimationResource.h"
#include "graphics/res/RenderRes.h"

using namespace qvapi;

// Judges the raw bytes with RebaseCameraAnimationData, then loads the same bytes as a render
// resource and demands that both agree on validity and camera count. Cameras of a loaded record
// are built by index and updated, and unloading must drop the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    const res::CImageView image(pData, static_cast<uint32_t>(size));
    uint32_t uCount = 0;
    const bool bValid = res::RebaseCameraAnimationData(image, &uCount);

    res::InstallCameraAnimationResourceLoader();
    auto* pBuffer = base::mem::New<fuzz::CInputBuffer>(base::mem::E_ALLOC_APP, pData, size);
    if (pBuffer == nullptr) return 0;
    auto* pRes = static_cast<res::CRenderRes*>(
        res::CRenderRes::Create(pBuffer, base::global::CStrId("fuzz.bccam"), base::mem::E_ALLOC_GRX));
    if (pRes == nullptr) return 0;
    const bool bLoaded = pRes->Load();
    FUZZ_CHECK(!bLoaded || pRes->GetType() == res::RRT_CAMERA);
    // The two verdicts are compared only when the resource took the bytes for a camera file.
    if (pRes->GetType() == res::RRT_CAMERA) FUZZ_CHECK(bLoaded == bValid);
    if (bLoaded) {
        const res::CCameraAnimationResource* pRecord = res::GetCameraAnimationResource(pRes);
        FUZZ_CHECK(pRecord != nullptr && pRecord->uCameraCount == uCount);
        anim::CCameraAnimation attached;
        attached.SetResource(pRes);
        // Attaching a resource must build the animation exactly when the file holds one camera;
        // with 0 or 2 it stays unbuilt.
        FUZZ_CHECK(attached.IsBuilt() == (uCount == 1));
        for (uint32_t i = 0; i < uCount && i < 4; ++i) {
            base::global::CStrId name;
            FUZZ_CHECK(res::GetCameraName(*pRecord, i, name));
            anim::CCameraAnimation camera;
            FUZZ_CHECK(camera.Build(*pRecord, i));
            // The times include ones before the start, far past the end, infinite and not a
            // number.
            for (float fTime : {0.0f, 0.5f, 7.25f, -3.0f, 1e30f, INFINITY, NAN}) camera.Update(fTime);
        }
        base::global::CStrId name;
        // Indices run from 0 to uCount - 1, so uCount itself must be refused.
        FUZZ_CHECK(!res::GetCameraName(*pRecord, uCount, name));
    }
    pRes->Unload();
    FUZZ_CHECK(pRes->GetRecord() == nullptr);
    base::mem::Delete(pRes);
    return 0;
}
