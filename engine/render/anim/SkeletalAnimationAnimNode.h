// CSkeletalAnimationAnimNode: a leaf that plays a skeletal animation. Update
// moves its frame by framestep x dt (wrapped by the animation); Evaluate
// samples the animation when "sampling" is on and the frame moved by more
// than "frameepsilon", then copies each channel's matrix into the output
// entry of the channel's node. With sampling off it copies whatever the
// channels hold (a player samples them).
#pragma once

#include "engine/render/anim/AnimNodeBase.h"

namespace qvapi::anim {
class CSkeletalAnimation;
}

namespace engine::render::anim {

template <class TPose>
class CSkeletalAnimationAnimNode : public CAnimNodeBase<TPose> {
public:
    explicit CSkeletalAnimationAnimNode(const base::global::CStrId& name) : CAnimNodeBase<TPose>(name) {}

    void Update(float fDeltaTime) override;
    void Evaluate(TPose& out) override;
    // "anim": the animation pointer is written to the qvapi::anim::CSkeletalAnimation* at pDestination.
    bool GetObject(const base::global::CStrId& name, void* pDestination) override;
    bool GetFloat(const base::global::CStrId& name, float& fOut) override;
    bool GetBool(const base::global::CStrId& name, bool& bOut) override;
    // "anim": pValue is the animation (null: none); the frame restarts.
    bool SetObject(const base::global::CStrId& name, const void* pValue) override;
    bool SetFloat(const base::global::CStrId& name, const float* pValue) override;
    bool SetBool(const base::global::CStrId& name, const bool* pValue) override;

    qvapi::anim::CSkeletalAnimation* GetAnimation() const { return m_pAnimation; }
    float GetFrame() const { return m_fFrame; }
    float GetLastSampledFrame() const { return m_fLastSampledFrame; }

private:
    qvapi::anim::CSkeletalAnimation* m_pAnimation = nullptr;
    bool m_bSampling = true;
    float m_fFrame = 0.0f;
    float m_fFrameStep = 30.0f;
    float m_fFrameEpsilon = 0.0f;
    float m_fLastSampledFrame = -1.0f;
};

}  // namespace engine::render::anim
