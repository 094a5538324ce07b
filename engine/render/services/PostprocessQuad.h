// The full-screen quad of the post-process chains: a gfx sprite set up like
// the render system's final-copy sprite (an opaque copy, corner texture
// coordinates (0, 1), (0, 0), (1, 0), (1, 1)), registered with the gfx item
// manager, and its per-draw refresh.
#pragma once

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

}  // namespace engine::render::services
