// The shared forwards of the animation handles.
#include "engine/items/models/AnimationBase.h"

#include <cmath>

#include "base/mem/Memory.h"
#include "engine/render/renderItems/IRenderAnimation.h"

namespace engine::items::animation {

namespace {
// The render animations' mode value of a handle's animation.
constexpr int kModeValue = 2;
}  // namespace

CAnimationBase::CAnimationBase(uint32_t uId, int iKind, engine::render::IRenderItem* pRenderAnimation)
    : IAnimation(uId), m_pRenderItem(pRenderAnimation) {
    m_iKind = iKind;
}

CAnimationBase::~CAnimationBase() {
    if (m_pRenderItem == nullptr) return;
    base::mem::Delete(m_pRenderItem);
    m_pRenderItem = nullptr;
    m_pAnimation = nullptr;
}

void CAnimationBase::Init() {
    if (m_pAnimation != nullptr) m_pAnimation->SetPlaybackSetting(kModeValue);
}

void CAnimationBase::Release() {
    if (m_pRenderItem != nullptr) m_pRenderItem->ReleaseGfxItem();
}

void CAnimationBase::OnResourceSet() {
    if (m_pRenderItem != nullptr) m_pRenderItem->LoadResource(m_pResource);
}

void CAnimationBase::Play(float fValue, bool bFlag) {
    if (m_pAnimation != nullptr) m_pAnimation->Animate(fValue, bFlag);
}

float CAnimationBase::TimeOf(float fNormalized) {
    const float fDuration = m_pAnimation != nullptr ? m_pAnimation->GetDuration() : 0.0f;
    const float fHundredths = fDuration * fNormalized * 100.0f;
    return std::floor(fHundredths) * 0.01f;
}

void CAnimationBase::SetNormalizedTime(float fTime) {
    m_fNormalizedTime = fTime;
    m_fTime = TimeOf(fTime);
}

}  // namespace engine::items::animation
