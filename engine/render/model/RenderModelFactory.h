// The render facade's factory of render models.
#pragma once

namespace engine::render {

class IRenderItem;

// A new render model (its IRenderItem), or null when memory is exhausted.
IRenderItem* CreateRenderModel();

}  // namespace engine::render
