// Tracks and samples of CCameraAnimation.
#include "engine/items/models/CameraAnimation.h"

#include <strings.h>

#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/render/camera/RenderAnimationCamera.h"
#include "engine/render/camera/TCameraAnimInfo.h"

using engine::render::CRenderAnimationCamera;

namespace engine::items::animation {

// Selects and samples camera tracks on a camera render animation that the base class owns and this
// class reaches through a typed pointer. The constructor and the base's rebuild both go through
// TakeRenderAnimation, which must run whenever m_pRenderItem changes or m_pCamera would point to
// the old player. Track names resolve to clip indices, which selection and sampling take.
CCameraAnimation::CCameraAnimation(uint32_t uId)
    : CAnimationBase(uId, kKind, engine::render::CRenderSystem::CreateRenderAnimationCamera()) {
    // Done here and not in the base constructor, where a virtual call could not reach this class's
    // version.
    TakeRenderAnimation();
}

engine::render::IRenderItem* CCameraAnimation::CreateRenderAnimation() {
    return engine::render::CRenderSystem::CreateRenderAnimationCamera();
}

void CCameraAnimation::TakeRenderAnimation() {
    m_pCamera = m_pRenderItem != nullptr
                    ? static_cast<CRenderAnimationCamera*>(m_pRenderItem->GetInterface("CRenderAnimationCamera"))
                    : nullptr;
    // The base plays and measures through this pointer, so both must name the same player; a
    // missing one makes both null.
    m_pAnimation = m_pCamera;
}

void CCameraAnimation::Rebind(engine::render::IRenderItem* pRender) {
    if (m_pCamera != nullptr) m_pCamera->SetCamera(pRender);
}

void CCameraAnimation::CopySettings(engine::render::IRenderItem* pOld) {
    auto* pPrevious = static_cast<CRenderAnimationCamera*>(pOld->GetInterface("CRenderAnimationCamera"));
    // The old player may be another kind; the camera player is missing when its allocation failed, as below.
    if (pPrevious == nullptr || m_pCamera == nullptr) return;
    m_pCamera->SetPlaybackSetting(pPrevious->GetPlaybackSetting());
    m_pCamera->SelectClip(pPrevious->GetCurrentClip());
}

int CCameraAnimation::FindTrack(const char* pName) {
    // No camera player when its allocation failed; no name finds no track.
    if (m_pCamera == nullptr || pName == nullptr) return -1;
    for (unsigned i = 0; i < m_pCamera->GetClipCount(); ++i) {
        const engine::render::TCameraAnimInfo* pClip = m_pCamera->GetClip(i);
        // Returns the first match, so among names that differ only in case the lowest index wins.
        if (pClip != nullptr && strcasecmp(pClip->name.CStr(), pName) == 0) return static_cast<int>(i);
    }
    return -1;
}

bool CCameraAnimation::SelectTrack(unsigned uIndex) {
    if (m_pCamera == nullptr || !m_pCamera->SelectClip(uIndex)) return false;
    // Reached only after the clip was accepted; a refused index returns false before playback is
    // touched.
    m_pCamera->Animate(0.0f, false);
    return true;
}

int CCameraAnimation::GetSelectedTrack() {
    return m_pCamera != nullptr ? static_cast<int>(m_pCamera->GetCurrentClip()) : -1;
}

const void* CCameraAnimation::GetTrackData() {
    return m_pCamera != nullptr ? m_pCamera->GetClip(m_pCamera->GetCurrentClip()) : nullptr;
}

void CCameraAnimation::SampleTrack(unsigned uIndex, float fNormalized, base::math::CVector3D& vFirst,
                                   base::math::CVector3D& vSecond, float& fThird, float& fFourth) {
    // An index past the clips samples nothing.
    if (m_pCamera == nullptr) return;
    const engine::render::TCameraAnimInfo* pClip = m_pCamera->GetClip(uIndex);
    if (pClip == nullptr) return;
    // Uses the duration of the indexed clip, so the track need not be the selected one. The time
    // is floored to hundredths as in TimeOf: a clip of 4 at 0.1234 gives 49.36, floored to 49, and
    // is sampled at 0.49.
    const float fTime = std::floor(pClip->fDuration * fNormalized * 100.0f) * 0.01f;
    m_pCamera->GetSample(uIndex, fTime, vFirst, vSecond, fThird, fFourth);
}

}  // namespace engine::items::animation
