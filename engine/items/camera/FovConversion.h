// Conversions between the horizontal and the vertical field of view of a
// viewport of a given aspect ratio (width / height), in degrees.
#pragma once

namespace engine::items::camera {

// 2 atan(tan(fov / 2) x aspect).
float VerticalToHorizontalFov(float fFovDegrees, float fAspect);
// 2 atan(tan(fov / 2) / aspect).
float HorizontalToVerticalFov(float fFovDegrees, float fAspect);

}  // namespace engine::items::camera
