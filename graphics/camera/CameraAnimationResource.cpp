// Camera-animation files: the checking walk, the loader and the names.
#include "graphics/camera/CameraAnimationResource.h"

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"

namespace qvapi::res {

namespace L = CameraLayout;

namespace {

// Loads camera-animation files by checking their image in place. The load hook wraps a resource's
// image in a record, then one walk over the camera list tests each record's name, aim point and
// curve references. References remain offsets into the image, which readers resolve on each
// access. Only a walk that passes sets the camera count and bRebased, and FindCameraRecord gives
// out no offset without that flag.
constexpr uint32_t kRecordAlignment = 128;

void* LoadCameraRecord(CRenderRes* pOwner) {
    auto* pRecord = base::mem::NewAligned<CCameraAnimationResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pRecord != nullptr, "graphics", nullptr);
    // The view has to be in place before the load call below, which refuses an empty one.
    pRecord->data = pOwner->GetImage();
    pRecord->pOwner = pOwner;
    if (!LoadCameraAnimationResource(pRecord)) {
        LOG_WARN("graphics", "camera animation '%s' is damaged (a reference lies outside the file); not loaded",
                 pOwner->GetName().CStr());
        // The caller gets null and could not free the record, so it is deleted here.
        base::mem::Delete(pRecord);
        return nullptr;
    }
    return pRecord;
}

void UnloadCameraRecord(void* pRecord) {
    auto* pCamera = static_cast<CCameraAnimationResource*>(pRecord);
    UnloadCameraAnimationResource(pCamera);
    base::mem::Delete(pCamera);
}

// Accepts 0 as "no triple", which RebaseCurveTriple itself refuses; this makes a triple optional
// for the set and the aim curves.
bool TripleRefOk(const CImageView& image, uint32_t uRefAt) {
    const uint32_t uTriple = anim::ReadRef(image, uRefAt);
    return image.Contains(uRefAt, 4) && (uTriple == 0 || RebaseCurveTriple(image, uTriple));
}

}  // namespace

// The 12 bytes are three 4-byte references: a triple at 240 has them at 240, 244 and 248.
bool RebaseCurveTriple(const CImageView& image, uint32_t uTripleAt) {
    return uTripleAt != 0 && image.Contains(uTripleAt, 12) && anim::CheckCurveRef(image, uTripleAt) &&
           anim::CheckCurveRef(image, uTripleAt + 4) && anim::CheckCurveRef(image, uTripleAt + 8);
}

// The set itself must exist, but its triples may be 0: a camera that only moves has a translation
// triple and two zeros.
bool RebaseCurveTripleSet(const CImageView& image, uint32_t uSetAt) {
    return uSetAt != 0 && image.Contains(uSetAt, 12) && TripleRefOk(image, uSetAt) && TripleRefOk(image, uSetAt + 4) &&
           TripleRefOk(image, uSetAt + 8);
}

bool RebaseCameraRecord(const CImageView& image, uint32_t uRecordAt) {
    // A record at 0 is refused because FindCameraRecord returns 0 for "none".
    if (uRecordAt == 0 || !image.Contains(uRecordAt, L::kRecordSize)) return false;
    if (image.Text(anim::ReadRef(image, uRecordAt + L::kName)) == nullptr) return false;
    // Every camera looks at its aim point: a record without one is damaged.
    const uint32_t uAim = anim::ReadRef(image, uRecordAt + L::kAim);
    if (uAim == 0 || !image.Contains(uAim, 12)) return false;
    const uint32_t uTransform = anim::ReadRef(image, uRecordAt + L::kTransformCurves);
    if (uTransform != 0 && !RebaseCurveTripleSet(image, uTransform)) return false;
    if (!TripleRefOk(image, uRecordAt + L::kAimCurves)) return false;
    // Visits offsets 80, 84, 88, 92 and 96. This relies on the five single curves lying next to
    // each other; one placed outside that span would go unchecked.
    for (uint32_t uAt = L::kRollCurve; uAt <= L::kFarCurve; uAt += 4) {
        if (!anim::CheckCurveRef(image, uRecordAt + uAt)) return false;
    }
    return true;
}

bool RebaseCameraAnimationData(const CImageView& image, uint32_t* pCount) {
    if (image.IsEmpty()) return false;
    uint32_t uCount = 0;
    const bool bWalked = image.WalkList(
        L::kCameraList, [&](uint32_t uRecord, uint32_t) { return RebaseCameraRecord(image, uRecord); }, &uCount);
    if (!bWalked) return false;
    // Written only after a complete walk, so a damaged file leaves the caller's count as it was.
    if (pCount != nullptr) *pCount = uCount;
    return true;
}

bool LoadCameraAnimationResource(CCameraAnimationResource* pRecord) {
    if (pRecord == nullptr || pRecord->data.IsEmpty()) return false;
    // A record that already passed is not walked again.
    if (pRecord->bRebased) return true;
    uint32_t uCount = 0;
    if (!RebaseCameraAnimationData(pRecord->data, &uCount)) return false;
    pRecord->uCameraCount = uCount;
    pRecord->bRebased = 1;
    return true;
}

void UnloadCameraAnimationResource(CCameraAnimationResource* pRecord) {
    if (pRecord == nullptr || !pRecord->bRebased) return;
    // The image view and the owner stay, so the same record can be loaded again.
    pRecord->uCameraCount = 0;
    pRecord->bRebased = 0;
}

uint32_t FindCameraRecord(const CCameraAnimationResource& record, uint32_t uIndex) {
    if (!record.bRebased || uIndex >= record.uCameraCount) return 0;
    uint32_t uFound = 0;
    // The callback returns true to go on and false to stop. For index 2, records 0 and 1 are
    // passed over and the third is stored. The walk's own result is ignored, since stopping at a
    // hit is no failure; uFound tells the outcome.
    record.data.WalkList(L::kCameraList, [&](uint32_t uRecord, uint32_t i) {
        if (i != uIndex) return true;
        uFound = uRecord;
        return false;
    });
    return uFound;
}

bool GetCameraName(const CCameraAnimationResource& record, uint32_t uIndex, base::global::CStrId& name) {
    const uint32_t uRecord = FindCameraRecord(record, uIndex);
    if (uRecord == 0) return false;
    const char* szName = record.data.Text(anim::ReadRef(record.data, uRecord + L::kName));
    name = base::global::CStrId(szName != nullptr ? szName : "");
    return true;
}

CCameraAnimationResource* GetCameraAnimationResource(const CRenderRes* pResource) {
    // The type is tested first because the cast below fits only records made by this kind's
    // loader.
    if (pResource == nullptr || pResource->GetType() != RRT_CAMERA) return nullptr;
    return static_cast<CCameraAnimationResource*>(pResource->GetRecord());
}

void InstallCameraAnimationResourceLoader() {
    SRenderResKindLoader loader;
    loader.pfnLoad = &LoadCameraRecord;
    loader.pfnUnload = &UnloadCameraRecord;
    SetRenderResKindLoader(RRT_CAMERA, loader);
}

}  // namespace qvapi::res
