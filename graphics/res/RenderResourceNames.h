// RenderResourceNames: the fixed parts of render file names: the suffix that
// turns a shader-pack name into its file, the texture extension, and the
// texture loaded in place of one that cannot be had. Interned before main.
#pragma once

#include "base/global/StrId.h"

namespace qvapi::res {

struct SRenderResourceNames {
    base::global::CStrId shaderPackSuffix;  // "_windx9.bshdat"
    base::global::CStrId textureExtension;  // ".bctex"
    base::global::CStrId debugTexture;      // "system/engine/textures/debug.bctex"
};

extern const SRenderResourceNames RenderResourceNames;

}  // namespace qvapi::res
