// The full-screen quad of the post-process chains: a gfx sprite set up like
// the render system's final-copy sprite (an opaque copy, corner texture
// coordinates (0, 1), (0, 0), (1, 0), (1, 1)), registered with the gfx item
// manager, and its per-draw refresh; making and deleting the chains' filters.
#pragma once

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

namespace qvapi::geom {
class CSprite;
}

namespace engine::render::services {

// A new registered quad sprite; null when memory is exhausted.
qvapi::geom::CSprite* CreatePostprocessQuad();
// Destroys it through the gfx item manager (null: nothing).
void ReleasePostprocessQuad(qvapi::geom::CSprite* pQuad);
// Scale (1, the 5:3 area's height-to-width ratio, 1), then the vertices rebuilt.
void RefreshPostprocessQuad(qvapi::geom::CSprite* pQuad);

// A new filter of the chain (tag GRX), set up and drawing with the quad; null when memory is exhausted.
template <class T>
T* NewFilter(qvapi::geom::CSprite* pQuad) {
    T* pFilter = base::mem::New<T>(base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(pFilter != nullptr, "render", nullptr);
    pFilter->Setup();
    pFilter->SetQuadSprite(pQuad);
    return pFilter;
}

// Releases and deletes the filter, leaving the pointer null (null: nothing).
template <class T>
void DeleteFilter(T*& pFilter) {
    if (pFilter == nullptr) return;  // never made, or deleted already
    pFilter->Release();
    base::mem::Delete(pFilter);
    pFilter = nullptr;
}

}  // namespace engine::render::services
