// CSkeletalModelAnimation: the handle of a skeletal animation resource
// (".bcskla"). Drives the models added to it (CSkeletalModel::AddToAnimation);
// Play makes it their current animation, cross-fading over the blend value.
// Kind 9.
#pragma once

#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "engine/items/models/AnimationBase.h"

namespace engine::render {
class IRenderAnimationSkeletal;
}

namespace engine::items::animation {

class CSkeletalModelAnimation : public CAnimationBase {
public:
    static constexpr int kKind = 9;

    // Takes a skeletal render animation from the render system.
    explicit CSkeletalModelAnimation(uint32_t uId);

    // The render animation drives the render model (once).
    void BindRenderModel(engine::render::IRenderItem* pModel) override;
    void AddRenderModel(engine::render::IRenderItem* pModel) override;

    // The cross-fade time handed to the models it takes over.
    void SetBlendValue(float fValue);
    float GetBlendValue();
    // A named node's matrix at a normalised time (world space when asked); false without the node.
    bool GetNodeMatrixAt(base::global::CStrId name, float fNormalized, base::math::CMatrix4x4& out, bool bToWorld);
    // A named node's position at a time in seconds, from the cache when asked.
    bool SampleNode(base::global::CStrId name, float fTime, base::math::CVector3D& out, bool bUseCache, bool bToWorld);

    engine::render::IRenderAnimationSkeletal* GetSkeletalAnimation() const { return m_pSkeletal; }

protected:
    engine::render::IRenderItem* CreateRenderAnimation() override;
    void TakeRenderAnimation() override;
    void Rebind(engine::render::IRenderItem* pRender) override;
    void CopySettings(engine::render::IRenderItem* pOld) override;

private:
    engine::render::IRenderAnimationSkeletal* m_pSkeletal = nullptr;
};

}  // namespace engine::items::animation
