// CSkeletalModelAnimation: forwards to the skeletal render animation.
#include "engine/items/models/SkeletalModelAnimation.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/model/RenderAnimationSkeletal.h"

namespace engine::items::animation {

// Wraps one skeletal render animation and passes calls on to it. The constructor hands a new
// render animation to the base class, and TakeRenderAnimation then looks up its concrete interface
// and keeps it in m_pSkeletal and m_pAnimation. That call has to stand in this constructor, since
// a virtual call made while the base is being built would not reach this class's version. The
// forwarding methods test m_pSkeletal first, so without a render animation they do nothing or
// return false or zero.
CSkeletalModelAnimation::CSkeletalModelAnimation(uint32_t uId)
    : CAnimationBase(uId, kKind, engine::render::CRenderSystem::CreateRenderAnimationSkeletal()) {
    TakeRenderAnimation();
}

engine::render::IRenderItem* CSkeletalModelAnimation::CreateRenderAnimation() {
    return engine::render::CRenderSystem::CreateRenderAnimationSkeletal();
}

// Both pointers come from the same lookup, so they are set together or are null together. Call it
// again whenever m_pRenderItem changes, or they keep pointing at the former item.
void CSkeletalModelAnimation::TakeRenderAnimation() {
    auto* p = m_pRenderItem != nullptr ? static_cast<engine::render::CRenderAnimationSkeletal*>(
                                             m_pRenderItem->GetInterface("CRenderAnimationSkeletal"))
                                       : nullptr;
    m_pSkeletal = p;
    m_pAnimation = p;
}

void CSkeletalModelAnimation::Rebind(engine::render::IRenderItem* pRender) { AddRenderModel(pRender); }

// pOld must not be null, as it is used before any check. The blend time and playback setting are
// carried over; the models are not, and Rebind adds those.
void CSkeletalModelAnimation::CopySettings(engine::render::IRenderItem* pOld) {
    auto* pPrevious =
        static_cast<engine::render::CRenderAnimationSkeletal*>(pOld->GetInterface("CRenderAnimationSkeletal"));
    if (pPrevious == nullptr || m_pSkeletal == nullptr) return;
    m_pSkeletal->SetBlendTime(pPrevious->GetBlendTime());
    m_pSkeletal->SetPlaybackSetting(pPrevious->GetPlaybackSetting());
}

void CSkeletalModelAnimation::BindRenderModel(engine::render::IRenderItem* pModel) {
    if (m_pSkeletal != nullptr) m_pSkeletal->AddModel(pModel);
}

void CSkeletalModelAnimation::AddRenderModel(engine::render::IRenderItem* pModel) {
    if (m_pSkeletal != nullptr) m_pSkeletal->AddModel(pModel);
}

void CSkeletalModelAnimation::SetBlendValue(float fValue) {
    if (m_pSkeletal != nullptr) m_pSkeletal->SetBlendTime(fValue);
}

float CSkeletalModelAnimation::GetBlendValue() { return m_pSkeletal != nullptr ? m_pSkeletal->GetBlendTime() : 0.0f; }

bool CSkeletalModelAnimation::GetNodeMatrixAt(base::global::CStrId name, float fNormalized, base::math::CMatrix4x4& out,
                                              bool bToWorld) {
    // Identity is written first, so the caller has a usable matrix even when there is no render
    // animation.
    out.SetIdentity();
    return m_pSkeletal != nullptr && m_pSkeletal->GetNodeMatrix(name, TimeOf(fNormalized), out, bToWorld);
}

// Takes its time as given, without the TimeOf conversion of GetNodeMatrixAt, and leaves out
// untouched when there is no render animation.
bool CSkeletalModelAnimation::SampleNode(base::global::CStrId name, float fTime, base::math::CVector3D& out,
                                         bool bUseCache, bool bToWorld) {
    return m_pSkeletal != nullptr && m_pSkeletal->GetNodePosition(name, fTime, out, bUseCache, bToWorld);
}

}  // namespace engine::items::animation
