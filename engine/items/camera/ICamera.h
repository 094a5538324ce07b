// ICamera: the camera operations the game's cameras drive (camera
// controllers, cutscenes, GUI 3D views): projection set-up, view-volume
// tests, look-at, field of view and aspect, locks and the camera animation
// that may place it.
#pragma once

#include "engine/items/IPlaceableItem.h"

namespace engine::spatial {
class CSphere;
}

namespace engine::items {
class IAnimation;
}

namespace engine::items::camera {

class ICamera : public engine::items::IPlaceableItem {
public:
    explicit ICamera(uint32_t uId) : IPlaceableItem(uId) {}

    // The transform's position, then the render camera: near 10 (the near argument is not used), far,
    // target and focus distance max(1, |z|), the default axes and direction, the field of view.
    virtual void Setup(float fFov, float fNear, float fFar, const base::math::CVector3D& vPosition) = 0;
    // Near and far, focus distance = target distance, the default axes and direction, the field of view.
    virtual void SetProjection(float fFov, float fNear, float fFar) = 0;
    // View-volume tests; a null eye is the camera position.
    virtual bool IsPointInView(const base::math::CVector3D& p, const base::math::CVector3D* pEye) = 0;
    virtual bool IsSphereInView(const engine::spatial::CSphere& s, const base::math::CVector3D* pEye) = 0;
    // The scene camera's update at time 0.
    virtual void Refresh() = 0;
    // Moves the render camera to the world position and looks at the target.
    virtual void LookAt(const base::math::CVector3D& vTarget) = 0;
    // Looks at the point 10 units along the direction.
    virtual void SetDirection(const base::math::CVector3D& vDirection) = 0;
    // Ignored while locked.
    virtual void SetFocusDistance(float fDistance) = 0;
    virtual float GetFocusDistance() = 0;
    virtual const base::math::CVector3D* GetDirection() = 0;
    // Copies up and right; returns right.
    virtual base::math::CVector3D& GetAxes(base::math::CVector3D& vUp, base::math::CVector3D& vRight) = 0;
    // Horizontal field of view in degrees.
    virtual float GetFov() = 0;
    virtual void SetFov(float fDegrees) = 0;
    virtual float GetAspect() = 0;
    virtual void SetAspect(float fAspect) = 0;
    // The camera keeps looking at its target when moved; look-at also acts while locked.
    virtual void SetKeepTarget(bool bKeep) = 0;
    virtual bool GetKeepTarget() = 0;
    // The camera animation drives this camera.
    virtual void BindAnimation(engine::items::IAnimation* pAnimation) = 0;
    // True while a camera animation places the camera.
    virtual bool IsAnimated() = 0;
    virtual bool IsLocked() = 0;
    // Locked, position and focus distance are ignored, look-at too unless keep-target is set.
    virtual void SetLocked(bool bLocked) = 0;
    virtual const base::math::CVector3D& SetExtraVector1(const base::math::CVector3D& v) = 0;
    virtual const base::math::CVector3D* GetExtraVector1() = 0;
    virtual const base::math::CVector3D& SetExtraVector2(const base::math::CVector3D& v) = 0;
    virtual const base::math::CVector3D* GetExtraVector2() = 0;
    // Signed distance of a point to plane 0-5 of the view volume; -1 for any other plane.
    virtual float GetPlaneDistance(const base::math::CVector3D& p, unsigned uPlane) = 0;
};

}  // namespace engine::items::camera
