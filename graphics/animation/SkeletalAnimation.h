// CSkeletalAnimation: the graphics item of a skeletal-animation file
// ("QANM"): one transform sampler per bone track, found by bone name and
// iterated in file order. Empty until its resource is attached.
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "graphics/curves/TransformSampler.h"
#include "graphics/items/GfxItem.h"

namespace qvapi::res {
struct CSkeletalAnimationResource;
}

namespace qvapi::anim {

class CSkeletalAnimation : public item::IGfxItem {
public:
    using TSamplers = base::global::CRntDictionary<base::global::CStrId, CTransformSampler*>;

    CSkeletalAnimation() = default;
    // Frees the samplers, then the dictionary.
    ~CSkeletalAnimation() override;

    // Builds from a loaded skeletal-animation file.
    void OnResourceAttached() override { Bind(); }
    void Bind();
    // Takes the wrap mode and length and makes one sampler per track (its
    // missing channels keyless, key format 3, value 0); false when already
    // built, the file is not loaded or memory is exhausted.
    bool Build(const res::CSkeletalAnimationResource& record);

    // t wrapped by the wrap mode into [0, length]; 0 for a length of 0 or
    // below (nothing to wrap over).
    float WrapTime(float fTime) const;
    // Evaluates every sampler at t.
    void EvaluateAll(float fTime);
    // The sampler of a bone name, or null.
    CTransformSampler* FindSampler(const base::global::CStrId& name) const;
    // Sets the cursor to the first track.
    void BeginIteration();
    // The next track's name and its sampler's matrix, in file order; false at the end.
    bool Next(base::global::CStrId& name, const base::math::CMatrix4x4*& pMatrix);

    uint32_t GetWrapMode() const { return m_uWrapMode; }
    float GetLength() const { return m_fLength; }
    uint32_t GetSamplerCount() const { return m_uSamplerCount; }
    CTransformSampler* GetSampler(uint32_t i) const { return i < m_uSamplerCount ? &m_pSamplers[i] : nullptr; }

private:
    uint32_t m_uWrapMode = 0;
    float m_fLength = 0.0f;
    TSamplers m_samplers;
    TSamplers::SElement* m_pCursor = nullptr;
    uint32_t m_uSamplerCount = 0;
    CTransformSampler* m_pSamplers = nullptr;
    bool m_bBuilt = false;
};

}  // namespace qvapi::anim
