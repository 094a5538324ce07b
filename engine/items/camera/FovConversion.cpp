// Field-of-view conversions.
#include "engine/items/camera/FovConversion.h"

#include <cmath>

namespace engine::items::camera {

namespace {
// Scales the tangent of the half angle, because the angle itself does not grow in proportion to
// the aspect.
constexpr float kPi = 3.14159265f;
}

// For 90 degrees at aspect 2, tan(45) = 1 becomes 2, giving about 126.9 degrees.
float VerticalToHorizontalFov(float fFovDegrees, float fAspect) {
    return 2.0f * std::atan(std::tan(fFovDegrees * kPi / 180.0f * 0.5f) * fAspect) * 180.0f / kPi;
}

float HorizontalToVerticalFov(float fFovDegrees, float fAspect) {
    return 2.0f * std::atan(std::tan(fFovDegrees * kPi / 180.0f * 0.5f) / fAspect) * 180.0f / kPi;
}

}  // namespace engine::items::camera
