// The cross-fade node, for skeletal poses.
#include "engine/render/anim/BlendAnimNode.h"
#include "base/log/Assert.h"

#include "base/math/Matrix4x4.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "graphics/animation/SkeletalAnimPose.h"

namespace engine::render::anim {

using base::global::CStrId;
using base::math::CMatrix4x4;

// Mixes the poses of two children by one factor that is read and written by name. Evaluate gives
// each child a scratch copy of the incoming pose, then walks the output's entries and combines the
// matrices found under the same name in both copies. The scratch poses are members reused by every
// call, so one node must not be evaluated on two threads at once.
template <class TPose>
CBlendAnimNode<TPose>::CBlendAnimNode(const CStrId& name)
    : CCompositeAnimNode<TPose>(name, 2), m_first(0), m_second(0) {}

template <class TPose>
void CBlendAnimNode<TPose>::Evaluate(TPose& out) {
    if (this->GetChildCount() != 2) return;
    // At exactly 1 child 0 has no influence, so child 1 writes straight into the output and both
    // copies are skipped.
    if (m_fFactor == 1.0f) {
        this->GetChild(1)->Evaluate(out);
        return;
    }
    // Both copies start from the incoming pose, so an entry that a child leaves alone still takes
    // part in the blend with its incoming matrix.
    m_first.Assign(out);
    m_second.Assign(out);
    this->GetChild(0)->Evaluate(m_first);
    this->GetChild(1)->Evaluate(m_second);
    CStrId name;
    const CMatrix4x4* pMatrix = nullptr;
    out.BeginIteration();
    while (out.Next(name, pMatrix)) {
        const CMatrix4x4* pA = m_first.Find(name);
        const CMatrix4x4* pB = m_second.Find(name);
        if (pA == nullptr || pB == nullptr) continue;
        // The pose owns the matrix; iteration only hands it out read-only.
        CMatrix4x4& target = const_cast<CMatrix4x4&>(*pMatrix);
        // Exactly 1 has returned earlier, so this catches larger factors: 1.5 gives child 1's
        // matrix unchanged. Factors below 0 are passed on as they are.
        if (m_fFactor >= 1.0f) {
            target = *pB;
        } else {
            CMatrix4x4::Interpolate(*pA, *pB, m_fFactor, target);
        }
    }
}

template <class TPose>
bool CBlendAnimNode<TPose>::GetFloat(const CStrId& name, float& fOut) {
    if (name != AnimTreeNames.blendFactor) return false;
    fOut = m_fFactor;
    return true;
}

template <class TPose>
bool CBlendAnimNode<TPose>::SetFloat(const CStrId& name, const float* pValue) {
    PROJECT_ASSERT(pValue != nullptr);
    if (name != AnimTreeNames.blendFactor) return false;
    m_fFactor = *pValue;
    return true;
}

template class CBlendAnimNode<qvapi::anim::CSkeletalAnimPose>;

}  // namespace engine::render::anim
