// A material applied to the device before a mesh is drawn (its program,
// shader constants, texture stages and render states), and the light list
// packed into the pixel-shader light slots.
#pragma once

#include "graphics/draw/LightList.h"

namespace qvapi {
class CMaterial;
}

namespace qvapi::draw {

// Binds the material's program and sets its constants, textures and states.
// With the additive flag a blended material blends additively; the
// depth-write flag lets an opaque material without alpha test write depth.
void ApplyMaterial(const CMaterial& material, bool bAdditive, bool bDepthWrite);
// Packs up to the slot maximum of the listed lights into the light slots
// (an ambient light takes none), then the extra light, and clears the slots
// left. Pixel id 14 (the ambient colour) is cleared first, so an ambient
// light's colour reaches the shader.
void SetLightListConstants(SLightList& list);

}  // namespace qvapi::draw
