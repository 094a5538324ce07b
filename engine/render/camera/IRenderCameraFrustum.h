// IRenderCameraFrustum: the camera's own frustum queries: the vertical field
// of view, a strict sphere test from the camera position and the projection
// of a point through the graphics camera.
#pragma once

#include "base/math/Vector3D.h"

namespace engine::spatial {
class CSphere;
}

namespace engine::render {

class IRenderCameraFrustum {
public:
    virtual ~IRenderCameraFrustum() = default;
    // 2 atan(tan(fov / 2) / aspect), in degrees.
    virtual float GetVerticalFov() = 0;
    // Strict bounds, no small-radius rule.
    virtual bool IsSphereInFrustum(const engine::spatial::CSphere& sphere) = 0;
    // The point through the graphics camera's view, then its projection.
    virtual base::math::CVector3D ProjectPoint(const base::math::CVector3D& vPoint) = 0;
};

}  // namespace engine::render
