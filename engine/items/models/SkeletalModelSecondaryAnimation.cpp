// CSkeletalModelSecondaryAnimation: forwards to the secondary render animation.
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/model/RenderAnimationSkeletalSecondary.h"

namespace engine::items::animation {

// Wraps one secondary skeletal render animation in the same way as the primary handle. The
// constructor gives a new render animation to the base class, then TakeRenderAnimation resolves it
// into m_pSecondary, used for adding models, and m_pAnimation, used for the playback setting.
// Adding a model without a render animation does nothing.
CSkeletalModelSecondaryAnimation::CSkeletalModelSecondaryAnimation(uint32_t uId)
    : CAnimationBase(uId, kKind, engine::render::CRenderSystem::CreateRenderAnimationSkeletalSecondary()) {
    TakeRenderAnimation();
}

engine::render::IRenderItem* CSkeletalModelSecondaryAnimation::CreateRenderAnimation() {
    return engine::render::CRenderSystem::CreateRenderAnimationSkeletalSecondary();
}

// One lookup fills both pointers, so they agree: either both name the present render item or both
// are null.
void CSkeletalModelSecondaryAnimation::TakeRenderAnimation() {
    auto* p = m_pRenderItem != nullptr ? static_cast<engine::render::CRenderAnimationSkeletalSecondary*>(
                                             m_pRenderItem->GetInterface("CRenderAnimationSkeletalSecondary"))
                                       : nullptr;
    m_pSecondary = p;
    m_pAnimation = p;
}

void CSkeletalModelSecondaryAnimation::Rebind(engine::render::IRenderItem* pRender) { AddRenderModel(pRender); }

// Copies the playback setting alone; no blend time is carried over here. Nothing changes when the
// old item lacks the interface, but pOld itself must not be null.
void CSkeletalModelSecondaryAnimation::CopySettings(engine::render::IRenderItem* pOld) {
    auto* pPrevious = static_cast<engine::render::CRenderAnimationSkeletalSecondary*>(
        pOld->GetInterface("CRenderAnimationSkeletalSecondary"));
    if (pPrevious != nullptr && m_pAnimation != nullptr)
        m_pAnimation->SetPlaybackSetting(pPrevious->GetPlaybackSetting());
}

void CSkeletalModelSecondaryAnimation::BindRenderModel(engine::render::IRenderItem* pModel) {
    if (m_pSecondary != nullptr) m_pSecondary->AddModel(pModel);
}

void CSkeletalModelSecondaryAnimation::AddRenderModel(engine::render::IRenderItem* pModel) {
    if (m_pSecondary != nullptr) m_pSecondary->AddModel(pModel);
}

}  // namespace engine::items::animation
