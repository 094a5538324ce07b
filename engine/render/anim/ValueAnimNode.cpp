// The stored-pose node, for skeletal poses.
#include "engine/render/anim/ValueAnimNode.h"
#include "base/log/Assert.h"

#include "base/math/Matrix4x4.h"
#include "engine/render/anim/AnimTreeNames.h"
#include "graphics/animation/SkeletalAnimPose.h"

namespace engine::render::anim {

using base::global::CStrId;
using base::math::CMatrix4x4;

// Keeps a pose of its own and writes its matrices over the entries of the same name in the output.
// SetObject copies a pose in and GetObject copies it out, both through untyped pointers that must
// point to a TPose. Evaluate walks the output's entries, so a stored entry that the output lacks
// has no effect.
template <class TPose>
CValueAnimNode<TPose>::CValueAnimNode(const CStrId& name) : CAnimNodeBase<TPose>(name), m_pose(0) {}

template <class TPose>
void CValueAnimNode<TPose>::Evaluate(TPose& out) {
    CStrId name;
    const CMatrix4x4* pMatrix = nullptr;
    out.BeginIteration();
    while (out.Next(name, pMatrix)) {
        const CMatrix4x4* pStored = m_pose.Find(name);
        if (pStored == nullptr) continue;
        // The pose owns the matrix; iteration only hands it out read-only.
        CMatrix4x4& target = const_cast<CMatrix4x4&>(*pMatrix);
        // Elements 3, 7 and 11 are the translation; they are saved now because the assignment
        // below overwrites the whole matrix.
        const float afTranslation[3] = {target.m_af[3], target.m_af[7], target.m_af[11]};
        target = *pStored;
        // Element 15 serves as a marker and is compared exactly. A stored 0 there brings the saved
        // translation back and is reset to 1 in the output only, so the stored pose keeps its
        // marker for the next Evaluate.
        if (pStored->m_af[15] != 1.0f) {
            target.m_af[15] = 1.0f;
            target.m_af[3] = afTranslation[0];
            target.m_af[7] = afTranslation[1];
            target.m_af[11] = afTranslation[2];
        }
    }
}

template <class TPose>
bool CValueAnimNode<TPose>::GetObject(const CStrId& name, void* pDestination) {
    PROJECT_ASSERT(pDestination != nullptr);
    if (name != AnimTreeNames.value) return false;
    static_cast<TPose*>(pDestination)->Assign(m_pose);
    return true;
}

template <class TPose>
bool CValueAnimNode<TPose>::SetObject(const CStrId& name, const void* pValue) {
    PROJECT_ASSERT(pValue != nullptr);
    if (name != AnimTreeNames.value) return false;
    m_pose.Assign(*static_cast<const TPose*>(pValue));
    return true;
}

template class CValueAnimNode<qvapi::anim::CSkeletalAnimPose>;

}  // namespace engine::render::anim
