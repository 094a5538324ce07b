// CSkeletalModelSecondaryAnimation: forwards to the secondary render animation.
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/anim/RenderAnimationSkeletalSecondary.h"

namespace engine::items::animation {

CSkeletalModelSecondaryAnimation::CSkeletalModelSecondaryAnimation(uint32_t uId)
    : CAnimationBase(uId, kKind, engine::render::CRenderSystem::CreateRenderAnimationSkeletalSecondary()) {
    if (m_pRenderItem != nullptr) {
        auto* p = static_cast<engine::render::CRenderAnimationSkeletalSecondary*>(
            m_pRenderItem->GetInterface("CRenderAnimationSkeletalSecondary"));
        m_pSecondary = p;
        m_pAnimation = p;
    }
}

void CSkeletalModelSecondaryAnimation::BindRenderModel(engine::render::IRenderItem* pModel) {
    if (m_pSecondary != nullptr) m_pSecondary->AddModel(pModel);
}

void CSkeletalModelSecondaryAnimation::AddRenderModel(engine::render::IRenderItem* pModel) {
    if (m_pSecondary != nullptr) m_pSecondary->AddModel(pModel);
}

}  // namespace engine::items::animation
