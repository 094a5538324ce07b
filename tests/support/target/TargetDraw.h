// Off-screen target drawing for the render image tests.
#pragma once

#include <cstdint>

#include "graphics/d3d9/Textures.h"
#include "tests/support/image/ImageCompare.h"

namespace test::target {

// Forgets earlier bindings, binds the target and clears it to opaque black,
// with depth, stencil, alpha test and blending off.
void BeginTargetDraw(qvapi::windx9::TRenderTargetInfo* pTarget);

// Ends an open scene and reads the target's colour back.
image::SImage EndTargetDraw(qvapi::windx9::TRenderTargetInfo* pTarget, uint32_t uWidth, uint32_t uHeight);

}  // namespace test::target
