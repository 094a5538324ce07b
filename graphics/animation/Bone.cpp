// Bones of a skeleton.
#include "graphics/animation/Bone.h"

#include "base/mem/Memory.h"

namespace qvapi::geom {

// Links a bone into its parent's child list for as long as it lives; the bone owns its matrices
// and bone data but not its children. Constructor and destructor keep both ends of the link in
// step, so parent and child can be destroyed in either order.
CBone::CBone(CBone* pParent, const base::math::CMatrix4x4* pLocal, bool bSkinning, const base::global::CStrId& name)
    : m_pParent(pParent), m_pLocal(pLocal), m_name(name) {
    if (bSkinning) m_pSkinning = base::mem::New<base::math::CMatrix4x4>(base::mem::E_ALLOC_GRX);
    if (m_pParent != nullptr) m_pParent->m_children.PushBack(this);
}

CBone::~CBone() {
    if (m_pParent != nullptr) m_pParent->m_children.Remove(this);
    // Children become roots, so their own destructors do not reach into a dead parent.
    for (auto* p = m_children.GetHead(); p != nullptr; p = p->m_pNext) p->m_value->m_pParent = nullptr;
    base::mem::Delete(m_pSkinning);
    base::mem::Delete(m_pInverseBind);
    base::mem::DeleteArray(m_pBoneData);
}

bool CBone::ResizeBoneData(uint32_t uCount) {
    base::mem::DeleteArray(m_pBoneData);
    m_pBoneData = nullptr;
    m_uBoneDataCount = 0;
    if (uCount == 0) return true;
    m_pBoneData = base::mem::NewArray<TBoneData>(uCount, base::mem::E_ALLOC_GRX);
    if (m_pBoneData == nullptr) return false;
    // Set after the allocation, so a failure leaves no array and a count of 0.
    m_uBoneDataCount = uCount;
    return true;
}

void CBone::SetPosedLocal(const base::math::CMatrix4x4& matrix) {
    m_posed = matrix;
    m_pLocal = &m_posed;
}

}  // namespace qvapi::geom
