// CCamera: the graphics item that holds the view and projection matrices of
// the render side's camera, with its position, its aspect ratio and an
// orthographic flag. The aspect is the game area's, given by the creator
// (the screen sizes live in the shell, above this layer).
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "graphics/items/GfxItem.h"

namespace qvapi::camera {

// The perspective values the render side keeps for a camera.
struct TPerspectiveParams {
    float fFieldOfView = 1.0f;  // vertical, radians
    float fAspect = 1.0f;
    float fNear = 1.0f;
    float fFar = 100.0f;
};

class CCamera : public item::IGfxItem {
public:
    // Identity matrices, position 0, the given aspect (area width / area height).
    explicit CCamera(float fAspect);

    // The projection from the four values; values that would divide by zero
    // (an aspect of 0, near equal to far, a field of view of 0) keep the last one.
    void SetPerspective(const TPerspectiveParams& params);

    base::math::CMatrix4x4 m_view;
    base::math::CMatrix4x4 m_projection;
    base::math::CVector3D m_position;
    float m_fAspect = 1.0f;
    uint8_t m_bOrthographic = 0;
};

// True when the perspective values give a finite projection.
bool IsPerspectiveUsable(float fFieldOfView, float fAspect, float fNear, float fFar);

}  // namespace qvapi::camera
