// DrawScreenQuad: one textured screen-space quad of the render system drawn
// with the program "shader_hud" in a fixed 2D state, optionally four times
// more at small offsets first (a glow), with the 3D defaults restored after.
#pragma once

#include <cstdint>

#include "base/math/Matrix4x4.h"
#include "graphics/d3d9/Buffers.h"
#include "graphics/d3d9/Textures.h"

namespace qvapi::draw {

// The quad record the render system keeps.
struct SScreenQuad {
    base::math::CMatrix4x4 transform;
    windx9::TTextureInfo* pTexture = nullptr;  // null: the default texture, stage off
    windx9::TVtxBufferInfo* pVertexBuffer = nullptr;
    windx9::TIdxBufferInfo* pIndexBuffer = nullptr;
    uint8_t bLinearFilter = 0;
    uint32_t uBlendOperation = 0;  // engine values
    uint32_t uSourceBlend = 0;
    uint32_t uDestBlend = 0;
    float fValue = 0.0f;  // v: the last value of pixel id 4 in the main pass
    uint8_t bAnimated = 0;
    float afValues[6] = {};  // f1 to f6
    uint32_t uGlow = 0;
};

// Offset x, offset y, scale x, scale y.
struct SScreenQuadParams {
    float afValues[4] = {};
};

// Draws the quad; without "shader_hud" nothing is drawn and no state
// changes. With bBlendOff the quad is drawn without blending (and may then
// filter linearly); blending is off afterwards in every case.
void DrawScreenQuad(const SScreenQuad& quad, const SScreenQuadParams& params, bool bBlendOff);

}  // namespace qvapi::draw
