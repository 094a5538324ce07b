// The render facade's factories of the skeletal animation players.
#pragma once

namespace engine::render {

class IRenderItem;

// A new primary player (its IRenderItem), or null when memory is exhausted.
IRenderItem* CreateRenderAnimationSkeletal();
// A new secondary player (its IRenderItem), or null when memory is exhausted.
IRenderItem* CreateRenderAnimationSkeletalSecondary();

}  // namespace engine::render
