// Factories of the HUD render items for the render facade: each makes its
// item (tag 9) and answers its IRenderItem view, or null when memory runs out.
#pragma once

namespace engine::render {

class IRenderItem;

IRenderItem* CreateRenderSprite();
IRenderItem* CreateRenderSpriteGrid();
IRenderItem* CreateRenderText();
IRenderItem* CreateRenderFont();

}  // namespace engine::render
