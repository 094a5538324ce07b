// CRenderAnimationCamera: the render item behind a camera-animation handle.
// LoadResource makes one CCameraAnimation per clip of a ".bccam" resource;
// Animate writes the current clip's eye, target, roll and field of view into
// the driven camera while that camera is in rig mode. Registers
// "CRenderAnimationCamera". The clips live from LoadResource to ReleaseGfxItem.
#pragma once

#include "base/global/RntVector.h"
#include "engine/render/camera/IRenderAnimationCamera.h"
#include "engine/render/camera/TCameraAnimInfo.h"
#include "engine/render/renderItems/RenderAnimation.h"

namespace engine::render {

class CRenderCamera;

class CRenderAnimationCamera : public CRenderAnimation, public virtual IRenderAnimationCamera {
public:
    // No clips, no camera; registers "CRenderAnimationCamera".
    CRenderAnimationCamera();
    // Releases the clips.
    ~CRenderAnimationCamera() override;

    // Hands every clip's animation to the manager and frees the clips.
    void ReleaseGfxItem() override;
    // Appends a clip per camera of the resource (null adds none), then selects clip 0.
    void LoadResource(base::res::CRes* pResource) override;
    // The base step, then the current clip into the camera when it is in rig mode.
    void Animate(float fTime, bool bAdvanceModels) override;

    void GetSample(unsigned uClip, float fTime, base::math::CVector3D& vEye, base::math::CVector3D& vTarget,
                   float& fRoll, float& fFov) override;
    void SetCamera(IRenderItem* pItem) override;
    int FindClip(const char* pName) override;
    bool SelectClip(unsigned uIndex) override;
    unsigned GetCurrentClip() override { return m_uCurrentClip; }
    unsigned GetClipCount() override { return m_uClipCount; }

    // Clip i, or null past the count.
    const TCameraAnimInfo* GetClip(unsigned uIndex) const;
    CRenderCamera* GetCamera() const { return m_pCamera; }

private:
    // Evaluates clip uClip at the quantised frame of fTime.
    qvapi::anim::CCameraAnimation* Sample(unsigned uClip, float fTime);

    base::global::CRntVector<TCameraAnimInfo*> m_clips;
    unsigned m_uCurrentClip = 0;
    CRenderCamera* m_pCamera = nullptr;
    unsigned m_uClipCount = 0;
};

}  // namespace engine::render
