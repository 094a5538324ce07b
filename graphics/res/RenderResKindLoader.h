// Loaders of the render-file kinds whose code sits in libraries above this
// one (a model resolves its materials, which load programs and textures).
// Such a library installs its loader at start-up; until then the kind makes
// no record, like any kind without a loader.
#pragma once

#include "graphics/res/RenderResType.h"

namespace qvapi::res {

class CRenderRes;

struct SRenderResKindLoader {
    // Builds and loads the kind's record for the resource; null when the file is refused.
    void* (*pfnLoad)(CRenderRes* pOwner) = nullptr;
    // Unloads and frees a record that pfnLoad made.
    void (*pfnUnload)(void* pRecord) = nullptr;
};

// Installs (or, with an empty loader, removes) the loader of a kind; records
// already made are still taken down by the loader that made them.
void SetRenderResKindLoader(ERenderResType eType, const SRenderResKindLoader& loader);
// The installed loader of a kind, or null.
const SRenderResKindLoader* GetRenderResKindLoader(ERenderResType eType);

}  // namespace qvapi::res
