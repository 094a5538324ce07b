// CBone: one bone of a model's skeleton. Its local matrix comes from a pose
// or from the model file; its world matrix composes its parent's down the
// hierarchy, and a skinning bone keeps world times inverse bind, the inverse
// bind taken once from its first world matrix.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"

namespace qvapi::geom {

// One thirteen-word bone data record of the model file: a reference (the
// address inside the file image, or null) and twelve floats; carried, not
// interpreted here.
struct TBoneData {
    const uint8_t* pRef = nullptr;
    float afValues[12] = {};
};

class CBone {
public:
    // A bone under pParent (null: a root), appended to the parent's children;
    // pLocal is its file node matrix (null: none, the bone is not updated);
    // bSkinning makes its skinning matrix (identity).
    CBone(CBone* pParent, const base::math::CMatrix4x4* pLocal, bool bSkinning, const base::global::CStrId& name);
    // Frees the skinning and inverse bind matrices and the bone data, and
    // leaves the parent's children.
    ~CBone();
    CBone(const CBone&) = delete;
    CBone& operator=(const CBone&) = delete;

    // Sizes the bone data to uCount records (zeroed); false when memory is exhausted.
    bool ResizeBoneData(uint32_t uCount);
    // Points the local source at the bone's own copy of the matrix.
    void SetPosedLocal(const base::math::CMatrix4x4& matrix);

    CBone* m_pParent;
    const base::math::CMatrix4x4* m_pLocal;
    base::math::CMatrix4x4 m_world;
    base::math::CMatrix4x4* m_pInverseBind = nullptr;
    base::math::CMatrix4x4* m_pSkinning = nullptr;
    uint8_t m_bFrozen = 0;
    uint8_t m_bInherit = 1;
    base::global::CStrId m_name;
    base::global::CRntDList<CBone*> m_children;
    uint32_t m_uBoneDataCount = 0;
    TBoneData* m_pBoneData = nullptr;
    uint8_t m_bPositionFollowsParent = 0;
    // The local matrix a pose gave the bone: kept here, so the bone never
    // reads a pose that changed its array or died.
    base::math::CMatrix4x4 m_posed;
};

}  // namespace qvapi::geom
