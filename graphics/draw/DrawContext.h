// The draw context of the render system: what the mesh drawing reads for
// every mesh (the pass mask, the lights, the camera, the instance matrices)
// and the sort-key builder of the current sorting pass. The render system
// owns it; the drawing functions take it as an argument.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "graphics/draw/LightList.h"
#include "graphics/draw/SortKeyBuilder.h"

namespace qvapi::camera {
class CCamera;
}

namespace qvapi::draw {

// What the render system keeps for the mesh being drawn.
struct SDrawStateRecord {
    uint8_t bApplyMaterial = 0;  // apply each mesh's material
    uint8_t bAdditive = 0;       // blend additively
    uint32_t uFeatureWord = 0;   // of the last mesh
    uint8_t bNotSpecial = 0;     // of the last mesh
    SLightList lights;
    const camera::CCamera* pCamera = nullptr;
};

// The matrices a geometry is drawn with: one instance matrix A[i] and one
// second matrix B[i] per instance, and the camera.
struct SMatrixContext {
    const base::math::CMatrix4x4* pInstances = nullptr;  // A
    const base::math::CMatrix4x4* pSeconds = nullptr;    // B
    uint32_t uInstanceCount = 0;
    const camera::CCamera* pCamera = nullptr;
};

struct SDrawContext {
    SDrawStateRecord* pState = nullptr;
    SMatrixContext* pMatrices = nullptr;
    const base::math::CMatrix4x4* pInstances = nullptr;  // copies of the matrix context's
    const base::math::CMatrix4x4* pSeconds = nullptr;
    uint32_t uInstanceCount = 0;
    uint32_t uPassMask = 15;
    builders::CSortKeyBuilder sortKeys;
    const camera::CCamera* pCamera = nullptr;
    uint8_t bRenderSystemByte = 1;  // read by the render system only
    float afEye[3] = {};
    uint8_t bDrawAll = 1;
};

// The start values: no state record, no matrix context, pass mask 15, sort
// mode 0, no camera, the render-system byte 1, eye 0, draw-all on.
void InitDrawContext(SDrawContext& context);
// Pass mask 15, the render-system byte 1, no camera, no additive flag, an
// empty light list, no instance matrices; the draw-all flag stays. Parts the
// context has no record for are passed over.
void ResetDrawContext(SDrawContext& context);

}  // namespace qvapi::draw
