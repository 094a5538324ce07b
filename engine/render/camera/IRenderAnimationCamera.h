// IRenderAnimationCamera: the camera-animation player: samples clips, drives
// a render camera in rig mode and selects the clip it plays.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderAnimation.h"

namespace engine::render {

class IRenderAnimationCamera : public virtual IRenderAnimation {
public:
    // Clip uClip at the quantised frame of fTime: eye, target, roll, field of
    // view; nothing for a clip past the count.
    virtual void GetSample(unsigned uClip, float fTime, base::math::CVector3D& vEye, base::math::CVector3D& vTarget,
                           float& fRoll, float& fFov) = 0;
    // The item's "CRenderCamera" becomes the driven camera, when it has one.
    virtual void SetCamera(IRenderItem* pItem) = 0;
    // Index of the first clip of exactly that name (case counts), or -1.
    virtual int FindClip(const char* pName) = 0;
    // Makes clip uIndex current and takes its duration; false past the count.
    virtual bool SelectClip(unsigned uIndex) = 0;
    virtual unsigned GetCurrentClip() = 0;
    virtual unsigned GetClipCount() = 0;
};

}  // namespace engine::render
