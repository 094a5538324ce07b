// IRenderCamera: the camera family of render items (family code 8): a free
// camera (position, direction, distance to the looked-at point, roll, field of
// view, near, far, aspect) or, in rig mode, one placed by a pivot, a rotation
// and animated offsets; and the frustum tests of culling.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderItem.h"

namespace engine::render {

class IRenderCamera : public virtual IRenderItem {
public:
    // Near 10, the far distance, the position, looking down -z; distance and
    // base distance = max(1, |position.z|).
    virtual void Setup(float fFov, float fIgnored, float fFar, const base::math::CVector3D& vPosition) = 0;
    // Near, far and field of view; looking down -z again; base distance = distance.
    virtual void SetProjection(float fFov, float fNear, float fFar) = 0;
    virtual void GetProjection(float& fFov, float& fNear, float& fFar) = 0;
    // Moves the camera (ignored in rig mode); with keep target it keeps looking at its target.
    virtual void SetPosition(const base::math::CVector3D& vPosition) = 0;
    virtual base::math::CVector3D GetPosition() = 0;
    // Looks at a point (ignored in rig mode unless keep target is set); distance at least 1.
    virtual void SetTarget(const base::math::CVector3D& vTarget) = 0;
    // Position + direction x distance.
    virtual base::math::CVector3D GetTarget() = 0;
    virtual float GetDistance() = 0;
    virtual base::math::CVector3D GetDirection() = 0;
    // Horizontal field of view in degrees.
    virtual float GetFov() = 0;
    // Sets the horizontal field of view (degrees) and both half-angle tangents.
    virtual void SetFov(float fDegrees) = 0;
    // Roll of the free camera in radians.
    virtual float GetRoll() = 0;
    virtual void SetRoll(float fRadians) = 0;
    virtual void SetKeepTarget(bool bKeep) = 0;
    virtual bool GetKeepTarget() = 0;
    // A stored distance for callers (ignored in rig mode).
    virtual void SetBaseDistance(float fDistance) = 0;
    virtual float GetBaseDistance() = 0;
    // True after an Update in rig mode.
    virtual bool IsRigApplied() = 0;
    virtual bool IsRigMode() = 0;
    virtual void SetRigMode(bool bRig) = 0;
    virtual void SetRigPivot(const base::math::CVector3D& vPivot) = 0;
    virtual base::math::CVector3D GetRigPivot() = 0;
    // Euler angles in radians.
    virtual void SetRigRotation(const base::math::CVector3D& vEuler) = 0;
    virtual base::math::CVector3D GetRigRotation() = 0;
    virtual void GetUpAndRight(base::math::CVector3D& vUp, base::math::CVector3D& vRight) = 0;
    // Frustum tests; the origin defaults to the camera position when null.
    virtual bool IsPointVisible(const base::math::CVector3D& vPoint, const base::math::CVector3D* pOrigin) = 0;
    virtual bool IsSphereVisible(const engine::spatial::CSphere& sphere, const base::math::CVector3D* pOrigin) = 0;
    virtual bool IsVertexCloudVisible(engine::spatial::CVertexCloud& cloud) = 0;
    // Signed distance of a point to frustum plane 0-5 (inside positive); -1 for any other plane.
    virtual float GetPlaneDistance(const base::math::CVector3D& vPoint, int iPlane) = 0;
    virtual void SetAspect(float fAspect) = 0;
    virtual float GetAspect() = 0;
};

}  // namespace engine::render
