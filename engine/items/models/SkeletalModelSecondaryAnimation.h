// CSkeletalModelSecondaryAnimation: the handle of a skeletal animation played
// over the models' primary ones; models join it through
// IModelBase::BindAnimation. Kind 10.
#pragma once

#include "engine/items/models/AnimationBase.h"

namespace engine::render {
class IRenderAnimationSkeletalSecondary;
}

namespace engine::items::animation {

class CSkeletalModelSecondaryAnimation : public CAnimationBase {
public:
    static constexpr int kKind = 10;

    // Takes a secondary skeletal render animation from the render system.
    explicit CSkeletalModelSecondaryAnimation(uint32_t uId);

    // The render animation drives the render model (once).
    void BindRenderModel(engine::render::IRenderItem* pModel) override;
    void AddRenderModel(engine::render::IRenderItem* pModel) override;

    engine::render::IRenderAnimationSkeletalSecondary* GetSecondaryAnimation() const { return m_pSecondary; }

private:
    engine::render::IRenderAnimationSkeletalSecondary* m_pSecondary = nullptr;
};

}  // namespace engine::items::animation
