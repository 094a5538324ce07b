// Shader constants of the drawing code, addressed by the engine-wide constant
// ids of the current program's shader pack and set on the immediate constant
// cache. A constant the pack lacks is skipped, and nothing is set while the
// program manager has no current program.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "graphics/constants/ConstantTable.h"

namespace qvapi::draw {

// Constant kinds of a pack, which are also the cache's stages.
constexpr uint32_t kVertexConstants = 0;
constexpr uint32_t kPixelConstants = 1;

// The handle of the id in the current program's pack; false without a
// current program, a pack, the id or an immediate cache.
bool FindPackConstant(uint32_t uKind, uint32_t uId, core::TConstantHandle& hOut);
// uCount floats in one row (type float); false when skipped.
bool SetPackFloats(uint32_t uKind, uint32_t uId, const float* pData, uint32_t uCount);
// uElements floats by uRows rows (type float array).
bool SetPackFloatArray(uint32_t uKind, uint32_t uId, const float* pData, uint32_t uElements, uint32_t uRows);
// One matrix (element count 4, one row, transposed, 64 bytes).
bool SetPackMatrix(uint32_t uKind, uint32_t uId, const base::math::CMatrix4x4& matrix);
// Four floats in one row.
bool SetPackVector(uint32_t uKind, uint32_t uId, float x, float y, float z, float w);

}  // namespace qvapi::draw
