// Factories of the HUD render items.
#include "engine/render/hud/HudItemFactories.h"

#include "base/mem/Memory.h"
#include "engine/render/hud/RenderFont.h"
#include "engine/render/hud/RenderSprite.h"
#include "engine/render/hud/RenderSpriteGrid.h"
#include "engine/render/hud/RenderText.h"

namespace engine::render {

namespace {

// TItem must derive from IRenderItem. The cast may move the pointer to the base part, so callers
// have to keep the returned pointer as an IRenderItem and not reinterpret it as the concrete type.
template <class TItem>
IRenderItem* Create() {
    TItem* pItem = base::mem::New<TItem>(base::mem::E_ALLOC_GRX);
    return pItem != nullptr ? static_cast<IRenderItem*>(pItem) : nullptr;
}

}  // namespace

// Each item is made with its default constructor, so anything it shows has to be set afterwards.
IRenderItem* CreateRenderSprite() { return Create<CRenderSprite>(); }
IRenderItem* CreateRenderSpriteGrid() { return Create<CRenderSpriteGrid>(); }
IRenderItem* CreateRenderText() { return Create<CRenderText>(); }
IRenderItem* CreateRenderFont() { return Create<CRenderFont>(); }

}  // namespace engine::render
