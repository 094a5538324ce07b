// The render side's camera.
#include "graphics/camera/Camera.h"

#include <cmath>

namespace qvapi::camera {

// Applies a camera's perspective: SetPerspective passes its four values on only when
// IsPerspectiveUsable accepts them.
bool IsPerspectiveUsable(float fFieldOfView, float fAspect, float fNear, float fFar) {
    const float fTan = std::tan(fFieldOfView / 2.0f);
    // The finite tests also stop NaN, which would pass the inequality tests, and two finite but
    // equal planes are refused by the last one.
    return std::isfinite(fTan) && fTan != 0.0f && std::isfinite(fAspect) && fAspect != 0.0f && std::isfinite(fNear) &&
           std::isfinite(fFar) && fFar != fNear;
}

CCamera::CCamera(float fAspect) : m_fAspect(fAspect) {}

void CCamera::SetPerspective(const TPerspectiveParams& params) {
    if (!IsPerspectiveUsable(params.fFieldOfView, params.fAspect, params.fNear, params.fFar)) return;
    m_projection.SetPerspective(params.fFieldOfView, params.fAspect, params.fNear, params.fFar);
}

}  // namespace qvapi::camera
