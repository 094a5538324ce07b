// The animation leaf, for skeletal poses.
#include "engine/render/anim/SkeletalAnimationAnimNode.h"
#include "base/log/Assert.h"

#include <cmath>

#include "base/math/Matrix4x4.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "graphics/animation/SkeletalAnimPose.h"
#include "graphics/animation/SkeletalAnimation.h"

namespace engine::render::anim {

using base::global::CStrId;
using base::math::CMatrix4x4;
using qvapi::anim::CSkeletalAnimation;

// Plays one animation into a pose. Update moves the frame, Evaluate samples the animation if
// needed and copies its channel matrices to the pose entries of the same name, and the named
// getters and setters expose the animation, the sampling switch and the frame values. The sampled
// channels live in the animation, so nodes that share one also share its last sampled matrices.
// The node keeps a plain pointer and never releases the animation, which must outlive its use
// here.
template <class TPose>
void CSkeletalAnimationAnimNode<TPose>::Update(float fDeltaTime) {
    // With the default step of 30, a delta of 0.5 moves the frame by 15 before it is wrapped.
    // Without an animation there is nothing to wrap by and the frame stands still.
    if (m_pAnimation != nullptr) m_fFrame = m_pAnimation->WrapTime(m_fFrameStep * fDeltaTime + m_fFrame);
}

template <class TPose>
void CSkeletalAnimationAnimNode<TPose>::Evaluate(TPose& out) {
    if (m_pAnimation == nullptr) return;  // no animation set: the pose stays
    // The comparison is strict: with the default epsilon of 0 an unchanged frame is not sampled
    // again. With an epsilon of 0.5, a move from 10 to 10.4 still reuses the channels of frame 10.
    if (m_bSampling && std::fabs(m_fFrame - m_fLastSampledFrame) > m_fFrameEpsilon) {
        m_pAnimation->EvaluateAll(m_fFrame);
        // Stored only after a sample, so small steps add up against it until together they pass
        // the epsilon.
        m_fLastSampledFrame = m_fFrame;
    }
    CStrId name;
    const CMatrix4x4* pChannel = nullptr;
    m_pAnimation->BeginIteration();
    while (m_pAnimation->Next(name, pChannel)) {
        // A channel whose name the pose lacks is passed over; no entry is added for it.
        const CMatrix4x4* pEntry = out.Find(name);
        // The pose owns the matrix; its lookup only hands it out read-only.
        if (pEntry != nullptr && pChannel != nullptr) const_cast<CMatrix4x4&>(*pEntry) = *pChannel;
    }
}

template <class TPose>
bool CSkeletalAnimationAnimNode<TPose>::GetObject(const CStrId& name, void* pDestination) {
    PROJECT_ASSERT(pDestination != nullptr);
    if (name != AnimTreeNames.anim) return false;
    *static_cast<CSkeletalAnimation**>(pDestination) = m_pAnimation;
    return true;
}

template <class TPose>
bool CSkeletalAnimationAnimNode<TPose>::GetFloat(const CStrId& name, float& fOut) {
    if (name == AnimTreeNames.frame) {
        fOut = m_fFrame;
    } else if (name == AnimTreeNames.frameStep) {
        fOut = m_fFrameStep;
    } else if (name == AnimTreeNames.frameEpsilon) {
        fOut = m_fFrameEpsilon;
    } else {
        return false;
    }
    return true;
}

template <class TPose>
bool CSkeletalAnimationAnimNode<TPose>::GetBool(const CStrId& name, bool& bOut) {
    if (name != AnimTreeNames.sampling) return false;
    bOut = m_bSampling;
    return true;
}

template <class TPose>
bool CSkeletalAnimationAnimNode<TPose>::SetObject(const CStrId& name, const void* pValue) {
    if (name != AnimTreeNames.anim) return false;
    // The untyped pointer is cast unchecked, so the caller must pass a CSkeletalAnimation or null.
    m_pAnimation = static_cast<CSkeletalAnimation*>(const_cast<void*>(pValue));
    m_fFrame = 0.0f;
    // The frame restarts at 0, so -1 leaves a difference of 1 and the next Evaluate samples the
    // new animation, provided the epsilon is below 1.
    m_fLastSampledFrame = -1.0f;
    return true;
}

template <class TPose>
bool CSkeletalAnimationAnimNode<TPose>::SetFloat(const CStrId& name, const float* pValue) {
    PROJECT_ASSERT(pValue != nullptr);
    if (name == AnimTreeNames.frame) {
        // Without an animation the value is dropped, yet the name counts as answered and the call
        // returns true.
        if (m_pAnimation != nullptr) m_fFrame = m_pAnimation->WrapTime(*pValue);
    } else if (name == AnimTreeNames.frameStep) {
        m_fFrameStep = *pValue;
    } else if (name == AnimTreeNames.frameEpsilon) {
        m_fFrameEpsilon = *pValue;
    } else {
        return false;
    }
    return true;
}

template <class TPose>
bool CSkeletalAnimationAnimNode<TPose>::SetBool(const CStrId& name, const bool* pValue) {
    PROJECT_ASSERT(pValue != nullptr);
    if (name != AnimTreeNames.sampling) return false;
    m_bSampling = *pValue;
    return true;
}

template class CSkeletalAnimationAnimNode<qvapi::anim::CSkeletalAnimPose>;

}  // namespace engine::render::anim
