// The primary skeletal animation player.
#include "engine/render/model/RenderAnimationSkeletal.h"

#include <cstdio>
#include <cstring>

#include "base/res/Res.h"
#include "engine/render/model/RenderModel.h"
#include "engine/render/model/RootNodeName.h"
#include "engine/render/model/SkeletalAnimationGfxFactory.h"
#include "graphics/animation/Bone.h"
#include "graphics/animation/SkeletalAnimation.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/models/Model.h"

namespace engine::render {

using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;

CRenderAnimationSkeletal::CRenderAnimationSkeletal()
    : m_models(10, 10, nullptr, true), m_cache(37, false, base::mem::E_ALLOC_RNTHASH) {
    AddInterface("CRenderAnimationSkeletal", static_cast<CRenderAnimationSkeletal*>(this));
}

// The gfx animation belongs to this player and goes with it; the models are not destroyed here.
CRenderAnimationSkeletal::~CRenderAnimationSkeletal() { ReleaseGfxItem(); }

// Cached positions go first, as they were sampled from the animation being dropped. The resource
// is then detached before the gfx item is handed to the manager, and the pointer is cleared so
// that a second call destroys nothing twice.
void CRenderAnimationSkeletal::ReleaseGfxItem() {
    m_cache.Clear();
    LoadResource(nullptr);
    if (m_pAnimation != nullptr) {
        qvapi::item::CGfxItemManager::GetInstance()->Destroy(m_pAnimation);
        m_pAnimation = nullptr;
    }
}

void CRenderAnimationSkeletal::LoadResource(base::res::CRes* pResource) {
    CRenderAnimation::LoadResource(pResource);
    // When no new animation was put in place, the duration and frame count are left as they were.
    if (!ReplacePlayerAnimation(m_pAnimation, pResource, m_models)) return;
    const float fFrames = m_pAnimation->GetLength();
    // The length is in frames: 90 frames at a rate of 30 last 3 seconds.
    SetDuration(fFrames / GetFrameRate());
    SetFrameCount(TruncateFrame(fFrames));
    // Models kept from an earlier animation follow the new one.
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) {
        // Only models now playing this player are set again; those playing another one are left
        // alone until Animate takes them over.
        if (m_models[i]->GetCurrentAnimation() == this) m_models[i]->SetAnimation(this);
    }
}

int CRenderAnimationSkeletal::AddModel(IRenderItem* pItem) {
    bool bAdded = false;
    const int iIndex = AddPlayerModel(m_models, pItem, m_pAnimation, bAdded);
    // Only a newly added model has its mesh culling switched off; adding a listed model again
    // leaves its setting alone.
    if (bAdded) m_models[static_cast<uint32_t>(iIndex)]->SetMeshCulling(false);
    return iIndex;
}

// The order matters: the base call moves the play position, models are taken over, the shared
// channels are sampled once for all of them, and only then are the skeletons marked for composing
// again. A model driven by two players follows whichever animated last.
void CRenderAnimationSkeletal::Animate(float fTime, bool bAdvanceModels) {
    CRenderAnimation::Animate(fTime, bAdvanceModels);
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) {
        CRenderModel* pModel = m_models[i];
        if (pModel->GetCurrentAnimation() == this) continue;
        // The blend is started while the old animation is still set. A model that had none has
        // nothing to fade from and switches at once.
        if (pModel->GetCurrentAnimation() != nullptr) pModel->StartBlend(m_fBlendTime);
        pModel->SetAnimation(this);
    }
    if (m_pAnimation != nullptr) m_pAnimation->EvaluateAll(m_fFramePosition);
    for (uint32_t i = 0; i < m_models.GetCount(); ++i) {
        m_models[i]->ClearSkeletonFlag();
        // A small fixed step, independent of fTime.
        if (bAdvanceModels) m_models[i]->ForceUpdate(0.01f);
    }
}

// With several models, the first that is drawable and ready wins. If none qualifies, or there is
// only one, the first is returned whatever its state, so null means an empty list.
CRenderModel* CRenderAnimationSkeletal::ChooseModel() const {
    const uint32_t uCount = m_models.GetCount();
    if (uCount == 0) return nullptr;
    if (uCount > 1) {
        for (uint32_t i = 0; i < uCount; ++i) {
            if (m_models[i]->IsDrawable() && m_models[i]->IsReady()) return m_models[i];
        }
    }
    return m_models[0];
}

bool CRenderAnimationSkeletal::GetNodeMatrix(const CStrId& node, float fTime, CMatrix4x4& out, bool bToWorld) {
    CRenderModel* pModel = ChooseModel();
    qvapi::geom::CModel* pGfx = pModel != nullptr ? pModel->GetGfxModel() : nullptr;
    const qvapi::geom::CBone* pBone = pGfx != nullptr ? qvapi::geom::FindBone(pGfx->GetSkeleton(), node) : nullptr;
    if (pBone == nullptr) return false;  // no model yet, or no such node
    const float fFrame = QuantizeFrame(GetFrameRate(), fTime);
    out.SetIdentity();
    // Walks from the node up to the top, putting each parent's matrix in front of the product so
    // far: for hand, arm, root the result is root * arm * hand.
    for (const qvapi::geom::CBone* p = pBone; p != nullptr; p = p->m_pParent) {
        CMatrix4x4 local;
        const qvapi::CTransformSampler* pSampler =
            m_pAnimation != nullptr ? m_pAnimation->FindSampler(p->m_name) : nullptr;
        if (pSampler != nullptr) {
            // A copy, so the channel matrices the models read stay as sampled.
            qvapi::CTransformSampler sampler = *pSampler;
            sampler.Evaluate(fFrame);
            local = sampler.m_matrix;
        } else {
            // A node the animation has no channel for keeps its bind pose.
            const CMatrix4x4* pBind = pGfx->FindBindMatrix(p->m_name);
            if (pBind != nullptr) local = *pBind;
        }
        CMatrix4x4 product;
        CMatrix4x4::Multiply(product, local, out);
        out = product;
        // This tests the requested node, not p: asking for the root stops after its own local
        // matrix, while other nodes go on through all their ancestors.
        if (node == RootNodeName) break;
    }
    if (bToWorld) {
        CMatrix4x4 world;
        CMatrix4x4::Multiply(world, pModel->GetWorldMatrix(), out);
        out = world;
    }
    return true;
}

// The frame number, not the time, goes into the key, so times within one frame share an entry.
// Resource "walk", node "Head", time 0.5 at rate 30 gives "walk_Head_15".
void CRenderAnimationSkeletal::MakeCacheKey(const CStrId& node, float fTime, char* pOut, size_t uSize) {
    const base::res::CRes* pResource = GetAnimationResource();
    std::snprintf(pOut, uSize, "%s_%s_%d", pResource != nullptr ? pResource->GetName().CStr() : "", node.CStr(),
                  TruncateFrame(QuantizeFrame(GetFrameRate(), fTime)));
}

bool CRenderAnimationSkeletal::GetNodePosition(const CStrId& node, float fTime, CVector3D& out, bool bUseCache,
                                               bool bToWorld) {
    CRenderModel* pModel = ChooseModel();
    qvapi::geom::CModel* pGfx = pModel != nullptr ? pModel->GetGfxModel() : nullptr;
    if (pGfx == nullptr || qvapi::geom::FindBone(pGfx->GetSkeleton(), node) == nullptr) return false;  // as above
    CVector3D v;
    char szKey[640];
    bool bCached = false;
    if (bUseCache) {
        MakeCacheKey(node, fTime, szKey, sizeof(szKey));
        const auto* pEntry = m_cache.FindByName(szKey);
        if (pEntry != nullptr) {
            v = pEntry->GetValue();
            bCached = true;
        }
    }
    if (!bCached) {
        CMatrix4x4 matrix;
        // The result needs no check, because the same model and node were found above. The
        // position is taken without the world matrix, so a cached value stays usable when the
        // model moves.
        GetNodeMatrix(node, fTime, matrix, false);
        v = matrix.GetTranslation();
        // szKey is filled only when the cache is in use, so this must stay under the same flag.
        if (bUseCache) m_cache.Insert(szKey, v);
    }
    if (bToWorld) v = pModel->GetWorldMatrix().TransformPoint(v);
    out = v;
    return true;
}

}  // namespace engine::render
