// The table of installed kind loaders.
#include "graphics/res/RenderResKindLoader.h"

namespace qvapi::res {

namespace {
// Keeps one loader per kind, indexed by the kind's number, and offers it only when both functions
// are set.
SRenderResKindLoader g_aLoaders[RRT_UNKNOWN];
}

void SetRenderResKindLoader(ERenderResType eType, const SRenderResKindLoader& loader) {
    if (eType < RRT_UNKNOWN) g_aLoaders[eType] = loader;
}

const SRenderResKindLoader* GetRenderResKindLoader(ERenderResType eType) {
    if (eType >= RRT_UNKNOWN || g_aLoaders[eType].pfnLoad == nullptr || g_aLoaders[eType].pfnUnload == nullptr) {
        return nullptr;
    }
    // This points into the table, so a later installation changes what it shows.
    return &g_aLoaders[eType];
}

}  // namespace qvapi::res
