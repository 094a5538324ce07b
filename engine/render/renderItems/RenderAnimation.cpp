// Frame bookkeeping of CRenderAnimation.
#include "engine/render/renderItems/RenderAnimation.h"

#include <cmath>

#include "engine/render/renderItems/RenderItemCodes.h"

namespace engine::render {

float CRenderAnimation::QuantizeFrame(float fFrameRate, float fTime) {
    // Each step is stored as a float, so every product rounds to single precision.
    const float fFrames = fFrameRate * fTime;
    const float fHundredths = std::floor(fFrames * 100.0f);
    return fHundredths * 0.01f;
}

int CRenderAnimation::TruncateFrame(float fFrame) {
    // A length from data can be huge or not a number: no int holds it.
    if (!(fFrame > -2147483648.0f && fFrame < 2147483648.0f)) return 0;
    return static_cast<int>(fFrame);
}

int CRenderAnimation::GetCategory() { return E_RENDER_CATEGORY_ANIMATION; }

qvapi::item::IGfxItem* CRenderAnimation::GetGfxItem() { return nullptr; }

void CRenderAnimation::Refresh() {}

void CRenderAnimation::ReleaseGfxItem() { LoadResource(nullptr); }

void CRenderAnimation::Update(float) {}

void CRenderAnimation::LoadResource(base::res::CRes* pResource) {
    if (pResource != nullptr) m_pAnimationResource = pResource;
}

void CRenderAnimation::Animate(float fTime, bool) { m_fFramePosition = m_fFrameRate * fTime; }

float CRenderAnimation::GetDuration() { return m_fDuration; }

float CRenderAnimation::GetFrameRate() { return m_fFrameRate; }

int CRenderAnimation::GetFrameCount() { return m_iFrameCount; }

void CRenderAnimation::SetPlaybackSetting(int iSetting) { m_iPlaybackSetting = iSetting; }

void CRenderAnimation::SetFrameCount(int iFrames) {
    m_iFrameCount = iFrames;
    m_fDuration = static_cast<float>(iFrames) / GetFrameRate();
}

void CRenderAnimation::SetDuration(float fSeconds) {
    m_fDuration = fSeconds;
    m_iFrameCount = TruncateFrame(QuantizeFrame(GetFrameRate(), fSeconds));
}

float CRenderAnimation::GetFramePosition() { return m_fFramePosition; }

}  // namespace engine::render
