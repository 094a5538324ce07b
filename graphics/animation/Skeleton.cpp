// Skeletons built from model files. The model file's layout and record are
// read through their header only: this library sits below the models.
#include "graphics/animation/Skeleton.h"

#include "base/mem/Memory.h"
#include "graphics/animation/AnimCurves.h"
#include "graphics/animation/Bone.h"
#include "graphics/models/ModelResource.h"

namespace qvapi::geom {

namespace L = res::ModelLayout;
using base::math::CMatrix4x4;

namespace {

// Builds a model's bones from its file and composes their matrices. BuildSkeleton walks the bone
// list, looks up each parent among the bones already added, hands each bone the address of its
// node's matrix and ends with UpdateSkeleton. That update is a single pass in index order, so it
// needs each parent to come before its children. The computed flag turns further updates into
// nothing until it is cleared, and DestroySkeleton takes everything down and resets the fields.
const CMatrix4x4* NodeMatrix(const res::CModelResource& model, uint32_t uNode) {
    if (uNode == 0) return nullptr;
    for (uint32_t i = 0; i < model.uNodeCount; ++i) {
        if (model.pNodes[i].uRecord == uNode) return &model.pNodes[i].matrix;
    }
    return nullptr;
}

}  // namespace

bool BuildSkeleton(TSkeleton& skeleton, const res::CModelResource& model) {
    const res::CImageView& image = model.data;
    const uint32_t uSkeleton = anim::ReadRef(image, L::kSkeleton);
    uint32_t uCount = 0;
    // A skeleton reference of 0 is a model without bones: the count stays 0 and the build
    // succeeds.
    if (uSkeleton != 0 && !image.CountList(uSkeleton, uCount)) return false;
    if (uCount > 0) {
        skeleton.ppBones = base::mem::NewArray<CBone*>(uCount, base::mem::E_ALLOC_GRX);
        if (skeleton.ppBones == nullptr) return false;
        // The walk can stop early when memory runs out, while the bone count already covers the
        // full list; the null places let UpdateSkeleton skip bones that were never made.
        for (uint32_t i = 0; i < uCount; ++i) skeleton.ppBones[i] = nullptr;
    }
    skeleton.uBoneCount = uCount;
    bool bOk = true;
    if (uCount > 0) {
        image.WalkList(uSkeleton, [&](uint32_t uBone, uint32_t uIndex) {
            const char* szParent = image.Text(anim::ReadRef(image, uBone + L::kBoneParentName));
            // Only bones earlier in the list are in the dictionary yet, so a name that is unknown
            // or comes later gives a bone without a parent.
            CBone* pParent =
                szParent != nullptr && *szParent != 0 ? FindBone(skeleton, base::global::CStrId(szParent)) : nullptr;
            const char* szName = image.Text(anim::ReadRef(image, uBone + L::kBoneName));
            const uint8_t* pSkinning = image.Bytes(uBone + L::kBoneSkinning, 1);
            CBone* pBone = base::mem::New<CBone>(
                base::mem::E_ALLOC_GRX, pParent, NodeMatrix(model, anim::ReadRef(image, uBone + L::kBoneNode)),
                pSkinning != nullptr && *pSkinning != 0, base::global::CStrId(szName != nullptr ? szName : ""));
            if (pBone == nullptr) {
                bOk = false;
                return false;
            }
            uint32_t uData = 0;
            image.CountList(uBone + L::kBoneData, uData);
            // A failure here is reported at the end but does not stop the walk: the bone stays and
            // the remaining bones are still built.
            if (!pBone->ResizeBoneData(uData)) bOk = false;
            image.WalkList(uBone + L::kBoneData, [&](uint32_t uRecord, uint32_t i) {
                // Bounded by the places the bone really has, which can be fewer than the file's
                // records when the resize failed.
                if (i >= pBone->m_uBoneDataCount) return false;
                const uint32_t uRef = anim::ReadRef(image, uRecord);
                pBone->m_pBoneData[i].pRef = uRef != 0 ? image.Bytes(uRef, 1) : nullptr;
                for (uint32_t k = 0; k < 12; ++k) {
                    // A record is a 4-byte reference followed by twelve floats: value 0 lies at 4
                    // and value 11 at 48.
                    pBone->m_pBoneData[i].afValues[k] = anim::ReadFloatAt(image, uRecord + 4 + 4 * k);
                }
                return true;
            });
            skeleton.ppBones[uIndex] = pBone;
            // Added as soon as it is made, so that the children later in the list find it as their
            // parent.
            skeleton.bones.Add(pBone->m_name, pBone);
            return true;
        });
    }
    // Runs after a partial build too, so the bones that were made get their matrices.
    UpdateSkeleton(skeleton);
    return bOk;
}

void UpdateSkeleton(TSkeleton& skeleton) {
    if (skeleton.bComputed) return;
    for (uint32_t i = 0; i < skeleton.uBoneCount; ++i) {
        CBone* pBone = skeleton.ppBones[i];
        // A skipped bone keeps the world matrix it has, and its children still compose with that
        // one.
        if (pBone == nullptr || pBone->m_pLocal == nullptr || pBone->m_bFrozen) continue;
        if (pBone->m_pParent != nullptr && pBone->m_bInherit) {
            // The parent's world matrix is the left factor and has to be up to date already, which
            // the index order ensures.
            CMatrix4x4::Multiply(pBone->m_world, pBone->m_pParent->m_world, *pBone->m_pLocal);
        } else {
            pBone->m_world = *pBone->m_pLocal;
            // Without inheritance the bone can still take its position from the parent, while
            // rotation and scale stay local. With a parent that only moves by (10, 0, 0) and a
            // local translation of (0, 2, 0), the bone stands at (10, 2, 0).
            if (pBone->m_bPositionFollowsParent && pBone->m_pParent != nullptr) {
                pBone->m_world.SetTranslationPart(
                    pBone->m_pParent->m_world.TransformPoint(pBone->m_pLocal->GetTranslation()));
            }
        }
        if (pBone->m_pSkinning != nullptr) {
            // A missing inverse bind matrix is taken from the world matrix of this update, which
            // makes the current pose the bind pose. The skinning matrix then starts as the
            // identity, up to rounding, and later poses move the skin relative to it.
            if (pBone->m_pInverseBind == nullptr) {
                pBone->m_pInverseBind = base::mem::New<CMatrix4x4>(base::mem::E_ALLOC_GRX, pBone->m_world.GetInverse());
            }
            // If it could not be allocated, the skinning matrix stays as it was and the next
            // computing update tries again.
            if (pBone->m_pInverseBind != nullptr) {
                CMatrix4x4::Multiply(*pBone->m_pSkinning, pBone->m_world, *pBone->m_pInverseBind);
            }
        }
    }
    skeleton.bComputed = 1;
}

CBone* FindBone(const TSkeleton& skeleton, const base::global::CStrId& name) {
    const auto* pElement = skeleton.bones.Find(name);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

void DestroySkeleton(TSkeleton& skeleton) {
    // The dictionary holds pointers to the bones, so it is emptied before they are deleted.
    skeleton.bones.Clear();
    // Children first (they come after their parents), so no bone outlives its parent's list.
    for (uint32_t i = skeleton.uBoneCount; i-- > 0;) base::mem::Delete(skeleton.ppBones[i]);
    base::mem::DeleteArray(skeleton.ppBones);
    // With the fields reset, a later update or a second destroy finds no bones to touch.
    skeleton.ppBones = nullptr;
    skeleton.uBoneCount = 0;
    skeleton.bComputed = 0;
}

}  // namespace qvapi::geom
