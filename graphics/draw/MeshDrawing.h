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

namespace qvapi {
struct SGeometryDrawRecord;
}
namespace qvapi::camera {
class CCamera;
}

namespace qvapi::draw {

struct SMatrixContext;

// Most matrices a part's palette holds; a part with more draws nothing.
constexpr uint32_t kPaletteMatrices = 20;

// Projection (with the depth fix-up unless the camera's byte is set) and eye constants.
void SetCameraConstants(const camera::CCamera& camera);
// Binds the geometry's streams and draws each part once per instance of the
// matrix context; nothing without a camera there.
void DrawGeometry(const SGeometryDrawRecord& geometry, const SMatrixContext& matrices);

}  // namespace qvapi::draw
