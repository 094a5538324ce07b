// Skeletal-animation files: the checking walk and the loader.
#include "graphics/animation/SkeletalAnimationResource.h"

#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/res/RenderRes.h"
#include "graphics/res/RenderResKindLoader.h"

namespace qvapi::res {

namespace L = SkeletalAnimationLayout;

namespace {

// Checks skeletal-animation files and connects them to the resource system. The installed loader
// makes a record for a resource, gives it the resource's image and runs the checking walk over it;
// if the walk fails, the record is deleted and the resource gets none. The walk leaves the image
// unchanged: references stay offsets, and the rebased flag only records that they passed. Code
// that builds animations tests that flag instead of checking again.
constexpr uint32_t kRecordAlignment = 128;

void* LoadAnimationRecord(CRenderRes* pOwner) {
    auto* pRecord = base::mem::NewAligned<CSkeletalAnimationResource>(kRecordAlignment, base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pRecord != nullptr, "graphics", nullptr);
    pRecord->data = pOwner->GetImage();
    pRecord->pOwner = pOwner;
    if (!LoadSkeletalAnimationResource(pRecord)) {
        LOG_WARN("graphics", "skeletal animation '%s' is damaged (a reference lies outside the file); not loaded",
                 pOwner->GetName().CStr());
        base::mem::Delete(pRecord);
        return nullptr;
    }
    return pRecord;
}

void UnloadAnimationRecord(void* pRecord) {
    auto* pAnimation = static_cast<CSkeletalAnimationResource*>(pRecord);
    UnloadSkeletalAnimationResource(pAnimation);
    base::mem::Delete(pAnimation);
}

bool TrackOk(const CImageView& image, uint32_t uTrack) {
    // The range comes first, since the name and the triples are read from these 16 bytes. Offset 0
    // stands for no reference and cannot be a track.
    if (uTrack == 0 || !image.Contains(uTrack, L::kTrackSize)) return false;
    if (image.Text(anim::ReadRef(image, uTrack + L::kTrackName)) == nullptr) return false;
    for (uint32_t t = 0; t < 3; ++t) {
        // Looks at the references at 4, 8 and 12 of the track; the last one ends at 16, the
        // track's size.
        if (!anim::CheckCurveSetRef(image, uTrack + L::kTrackTriples + 4 * t, 3)) return false;
    }
    return true;
}

}  // namespace

bool RebaseSkeletalAnimationData(const CImageView& image) {
    // The root must reach byte 24 before anything is read from it: the curve list's reference lies
    // at 20 and takes 4 bytes.
    if (!image.Contains(0, L::kRootEnd)) return false;
    // One refused track or curve refuses the whole file, and the curve list is walked only when
    // the tracks pass.
    return image.WalkList(L::kTracks, [&](uint32_t uTrack, uint32_t) { return TrackOk(image, uTrack); }) &&
           image.WalkList(L::kCurves,
                          [&](uint32_t uCurve, uint32_t) { return uCurve != 0 && anim::CheckCurve(image, uCurve); });
}

bool LoadSkeletalAnimationResource(CSkeletalAnimationResource* pRecord) {
    if (pRecord == nullptr || pRecord->data.IsEmpty()) return false;
    // A record that has already passed is not walked again.
    if (pRecord->bRebased) return true;
    if (!RebaseSkeletalAnimationData(pRecord->data)) return false;
    pRecord->bRebased = 1;
    return true;
}

void UnloadSkeletalAnimationResource(CSkeletalAnimationResource* pRecord) {
    if (pRecord != nullptr) pRecord->bRebased = 0;
}

CSkeletalAnimationResource* GetSkeletalAnimationResource(const CRenderRes* pResource) {
    // The type test is what makes the cast below valid, as the record's type depends on the
    // resource's kind.
    if (pResource == nullptr || pResource->GetType() != RRT_ANIMATION) return nullptr;
    return static_cast<CSkeletalAnimationResource*>(pResource->GetRecord());
}

void InstallSkeletalAnimationResourceLoader() {
    SRenderResKindLoader loader;
    loader.pfnLoad = &LoadAnimationRecord;
    loader.pfnUnload = &UnloadAnimationRecord;
    SetRenderResKindLoader(RRT_ANIMATION, loader);
}

}  // namespace qvapi::res
