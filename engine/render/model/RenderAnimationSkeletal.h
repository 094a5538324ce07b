// CRenderAnimationSkeletal: the primary skeletal animation player. Owns one
// CSkeletalAnimation, drives a list of render models (each takes it as its
// main animation, cross-fading from the one it replaces over the blend time)
// and answers node matrices and positions at any time, positions through a
// cache keyed "<file>_<node>_<frame>". Registers "CRenderAnimationSkeletal".
#pragma once

#include "base/global/RntHash.h"
#include "base/global/RntVector.h"
#include "engine/render/model/IRenderAnimationSkeletal.h"
#include "engine/render/renderItems/RenderAnimation.h"

namespace qvapi::anim {
class CSkeletalAnimation;
}

namespace engine::render {

class CRenderModel;

class CRenderAnimationSkeletal : public CRenderAnimation, public virtual IRenderAnimationSkeletal {
public:
    CRenderAnimationSkeletal();
    ~CRenderAnimationSkeletal() override;

    // Empties the cache, then releases the animation.
    void ReleaseGfxItem() override;
    // Replaces the animation (null releases it); duration and frame count follow its length.
    void LoadResource(base::res::CRes* pResource) override;
    // Takes over every model not yet on this player, samples at rate x time,
    // marks the skeletons and, when asked, updates the models by 0.01 s.
    void Animate(float fTime, bool bAdvanceModels) override;

    void SetBlendTime(float fSeconds) override { m_fBlendTime = fSeconds; }
    float GetBlendTime() override { return m_fBlendTime; }
    int AddModel(IRenderItem* pItem) override;
    bool GetNodeMatrix(const base::global::CStrId& node, float fTime, base::math::CMatrix4x4& out,
                       bool bToWorld) override;
    bool GetNodePosition(const base::global::CStrId& node, float fTime, base::math::CVector3D& out, bool bUseCache,
                         bool bToWorld) override;

    // The cache key of a query: "<file>_<node>_<whole quantised frame>".
    void MakeCacheKey(const base::global::CStrId& node, float fTime, char* pOut, size_t uSize);

    qvapi::anim::CSkeletalAnimation* GetAnimation() const { return m_pAnimation; }
    uint32_t GetModelCount() const { return m_models.GetCount(); }
    int32_t GetCacheCount() const { return m_cache.GetCount(); }

private:
    // The model queries answer for, or null.
    CRenderModel* ChooseModel() const;

    float m_fBlendTime = 0.0f;
    qvapi::anim::CSkeletalAnimation* m_pAnimation = nullptr;
    base::global::CRntVector<CRenderModel*> m_models;
    base::global::CRntHash<base::math::CVector3D> m_cache;
};

}  // namespace engine::render
