// Skeletal animations built from QANM files.
#include "graphics/animation/SkeletalAnimation.h"

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/animation/SkeletalAnimationResource.h"
#include "graphics/res/RenderRes.h"

namespace qvapi::anim {

namespace L = res::SkeletalAnimationLayout;

// Turns a checked animation file into an array of transform samplers, one per track, and a
// dictionary from bone name to sampler. Bind fetches the resource's record and Build fills both,
// once; after that a caller evaluates the samplers at a time and reads them by name, by index or
// through the cursor. EvaluateAll takes the time as given, so wrapping it with WrapTime is the
// caller's step. The dictionary holds plain pointers into the array, which the animation owns and
// frees here.
CSkeletalAnimation::~CSkeletalAnimation() {
    base::mem::DeleteArray(m_pSamplers);
    m_pSamplers = nullptr;
    m_samplers.Clear();
}

void CSkeletalAnimation::Bind() {
    const res::CSkeletalAnimationResource* pRecord = res::GetSkeletalAnimationResource(GetRenderRes());
    if (pRecord != nullptr) Build(*pRecord);
}

bool CSkeletalAnimation::Build(const res::CSkeletalAnimationResource& record) {
    // The flag says the checking walk has passed; the reads below rely on it, for instance on
    // every track having a name text.
    if (m_bBuilt || !record.bRebased) return false;
    const res::CImageView& image = record.data;
    m_uWrapMode = ReadRef(image, L::kWrapMode);
    m_fLength = ReadFloatAt(image, L::kLength);
    uint32_t uCount = 0;
    if (!image.CountList(L::kTracks, uCount)) return false;
    // A file without tracks needs no array and still counts as built.
    if (uCount > 0) {
        m_pSamplers = base::mem::NewArray<CTransformSampler>(uCount, base::mem::E_ALLOC_GRX);
        PROJECT_GUARD(m_pSamplers != nullptr, "graphics", false);
    }
    // Set only after the array exists, because EvaluateAll and GetSampler index the array by this
    // count.
    m_uSamplerCount = uCount;
    image.WalkList(L::kTracks, [&](uint32_t uTrack, uint32_t i) {
        CTransformSampler& sampler = m_pSamplers[i];
        m_samplers.Add(base::global::CStrId(image.Text(ReadRef(image, uTrack + L::kTrackName))), &sampler);
        for (uint32_t t = 0; t < 3; ++t) {
            const uint32_t uTriple = ReadRef(image, uTrack + L::kTrackTriples + 4 * t);
            // A reference of 0 means the file gives no such triple, and the sampler keeps its own
            // default channels; the same goes for a single curve below.
            if (uTriple == 0) continue;
            for (uint32_t a = 0; a < 3; ++a) {
                const uint32_t uCurve = ReadRef(image, uTriple + 4 * a);
                if (uCurve == 0) continue;
                // Channels lie triple by triple: 0 to 2 translation, 3 to 5 rotation, 6 to 8
                // scale. Rotation (t = 1) in z (a = 2) goes to channel 5.
                sampler.m_aChannels[3 * t + a] = ReadChannel(image, uCurve, m_uWrapMode, 0.0f);
            }
        }
        return true;
    });
    m_bBuilt = true;
    return true;
}

float CSkeletalAnimation::WrapTime(float fTime) const {
    // Written as a negation so that a length that is not a number also ends here.
    if (!(m_fLength > 0.0f)) return 0.0f;
    return KeyCurve::Wrap(m_uWrapMode, fTime, 0.0f, m_fLength);
}

void CSkeletalAnimation::EvaluateAll(float fTime) {
    for (uint32_t i = 0; i < m_uSamplerCount; ++i) m_pSamplers[i].Evaluate(fTime);
}

CTransformSampler* CSkeletalAnimation::FindSampler(const base::global::CStrId& name) const {
    const TSamplers::SElement* pElement = m_samplers.Find(name);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void CSkeletalAnimation::BeginIteration() { m_pCursor = m_samplers.GetHead(); }

bool CSkeletalAnimation::Next(base::global::CStrId& name, const base::math::CMatrix4x4*& pMatrix) {
    // The end of the iteration.
    if (m_pCursor == nullptr) return false;
    name = m_pCursor->GetKey();
    // Points at the matrix inside the sampler, not at a copy, so it is valid as long as the
    // animation lives.
    pMatrix = &m_pCursor->GetValue()->m_matrix;
    m_pCursor = m_pCursor->GetNext();
    return true;
}

}  // namespace qvapi::anim
