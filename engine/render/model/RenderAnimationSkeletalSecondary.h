// CRenderAnimationSkeletalSecondary: a skeletal animation player that becomes
// its models' secondary animation, played over their main one. No blend time,
// no queries. Registers "CRenderAnimationSkeletalSecondary".
#pragma once

#include "base/global/RntVector.h"
#include "engine/render/model/IRenderAnimationSkeletalSecondary.h"
#include "engine/render/renderItems/RenderAnimation.h"

namespace qvapi::anim {
class CSkeletalAnimation;
}

namespace engine::render {

class CRenderModel;

class CRenderAnimationSkeletalSecondary : public CRenderAnimation, public virtual IRenderAnimationSkeletalSecondary {
public:
    CRenderAnimationSkeletalSecondary();
    ~CRenderAnimationSkeletalSecondary() override;

    void ReleaseGfxItem() override;
    void LoadResource(base::res::CRes* pResource) override;
    // Becomes the secondary animation of every model not yet on it, samples at
    // rate x time and marks the skeletons.
    void Animate(float fTime, bool bAdvanceModels) override;
    int AddModel(IRenderItem* pItem) override;

    qvapi::anim::CSkeletalAnimation* GetAnimation() const { return m_pAnimation; }
    uint32_t GetModelCount() const { return m_models.GetCount(); }

private:
    qvapi::anim::CSkeletalAnimation* m_pAnimation = nullptr;
    base::global::CRntVector<CRenderModel*> m_models;
};

}  // namespace engine::render
