// CSkeletalModelAnimation: forwards to the skeletal render animation.
#include "engine/items/models/SkeletalModelAnimation.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/anim/RenderAnimationSkeletal.h"

namespace engine::items::animation {

CSkeletalModelAnimation::CSkeletalModelAnimation(uint32_t uId)
    : CAnimationBase(uId, kKind, engine::render::CRenderSystem::CreateRenderAnimationSkeletal()) {
    if (m_pRenderItem != nullptr) {
        auto* p = static_cast<engine::render::CRenderAnimationSkeletal*>(
            m_pRenderItem->GetInterface("CRenderAnimationSkeletal"));
        m_pSkeletal = p;
        m_pAnimation = p;
    }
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

bool CSkeletalModelAnimation::GetNodeMatrixAt(base::global::CStrId name, float fNormalized,
                                              base::math::CMatrix4x4& out, bool bToWorld) {
    out.SetIdentity();
    return m_pSkeletal != nullptr && m_pSkeletal->GetNodeMatrix(name, TimeOf(fNormalized), out, bToWorld);
}

bool CSkeletalModelAnimation::SampleNode(base::global::CStrId name, float fTime, base::math::CVector3D& out,
                                         bool bUseCache, bool bToWorld) {
    return m_pSkeletal != nullptr && m_pSkeletal->GetNodePosition(name, fTime, out, bUseCache, bToWorld);
}

}  // namespace engine::items::animation
