// The aspect scale of the view and screen transforms.
#include "graphics/draw/MeshDrawing.h"
#include "window/ScreenSizes.h"

namespace qvapi::draw {

void ApplyAspectScale(base::math::CMatrix4x4& matrix, float fAspect, bool bFlip) {
    float a = fAspect > 0.0f ? fAspect : GetAreaAspectRatio();
    if (!(a > 0.0f)) a = 1.0f;
    base::math::CMatrix4x4 scale;
    scale.SetScale(bFlip ? 1.0f : 1.0f / a, a, 1.0f);
    base::math::CMatrix4x4::Multiply(matrix, scale, matrix);
    if (bFlip) matrix.m_af[7] = -matrix.m_af[7];
}

}  // namespace qvapi::draw
