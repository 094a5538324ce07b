// Skeletal-animation files ("QANM"): the walk of the tracks, their triples
// and curves and of the curve list, then the animation built, wrapped,
// evaluated and iterated.
#include <cmath>
#include <cstdint>

#include "base/mem/Memory.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/res/RenderRes.h"

using namespace qvapi;

// Judges the same bytes twice, once by the bare reader and once as a resource loaded through a
// buffer, and requires the same verdict when the resource is an animation. A loaded resource then
// drives an animation through time wrapping, evaluation and iteration over its samplers. The
// resource is unloaded and deleted at the end whether or not it loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    const bool bValid = res::RebaseSkeletalAnimationData(res::CImageView(pData, static_cast<uint32_t>(size)));

    res::InstallSkeletalAnimationResourceLoader();
    auto* pBuffer = base::mem::New<fuzz::CInputBuffer>(base::mem::E_ALLOC_APP, pData, size);
    if (pBuffer == nullptr) return 0;
    auto* pRes = static_cast<res::CRenderRes*>(
        res::CRenderRes::Create(pBuffer, base::global::CStrId("fuzz.bcskla"), base::mem::E_ALLOC_GRX));
    if (pRes == nullptr) return 0;
    const bool bLoaded = pRes->Load();
    // A successful load implies the animation type. The reverse does not hold, so the verdicts are
    // compared only when the type is set.
    FUZZ_CHECK(!bLoaded || pRes->GetType() == res::RRT_ANIMATION);
    if (pRes->GetType() == res::RRT_ANIMATION) FUZZ_CHECK(bLoaded == bValid);
    if (bLoaded) {
        anim::CSkeletalAnimation animation;
        animation.SetResource(pRes);
        for (float fTime : {0.0f, 0.5f, 7.25f, -3.0f, 1e30f, INFINITY, NAN}) {
            const float fWrapped = animation.WrapTime(fTime);
            // Written as a negation so that a NaN length counts with zero and negative ones: for
            // all of these the wrapped time must be 0. A positive length puts no condition on the
            // value.
            FUZZ_CHECK(!(animation.GetLength() > 0.0f) ? fWrapped == 0.0f : true);
            animation.EvaluateAll(fWrapped);
        }
        uint32_t uSeen = 0;
        base::global::CStrId name;
        const base::math::CMatrix4x4* pMatrix = nullptr;
        animation.BeginIteration();
        while (animation.Next(name, pMatrix)) {
            // Each name the iteration gives must also be found by lookup, and the number of steps
            // must match the sampler count.
            FUZZ_CHECK(animation.FindSampler(name) != nullptr);
            ++uSeen;
        }
        FUZZ_CHECK(uSeen == animation.GetSamplerCount());
    }
    // The animation that used the resource went out of scope with the block above, so it is gone
    // before its data is unloaded.
    pRes->Unload();
    FUZZ_CHECK(pRes->GetRecord() == nullptr);
    base::mem::Delete(pRes);
    return 0;
}
