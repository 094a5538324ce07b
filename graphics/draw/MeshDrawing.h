// The drawing of a model's meshes for the render system: per mesh its
// feature word, program, material, light and camera constants, then the
// geometry's parts with their palettes and instance matrices.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"

namespace qvapi::draw {

// Scales the matrix by (1/aspect, aspect, 1) from the left; with bFlip by
// (1, aspect, 1), then negates its y translation. An aspect of 0 or below is
// the game area's (1 when that is not known yet).
void ApplyAspectScale(base::math::CMatrix4x4& matrix, float fAspect, bool bFlip);

}  // namespace qvapi::draw
