// IRenderItem: the render-side object behind a scene item: what is drawn or
// animated, its bounding sphere for culling, its visibility and the
// classification queries the draw services sort by. Holders never cast a
// render item; they ask its interface table (IMultiInterface) by class name.
// The family and kind codes are in RenderItemCodes.h; CRenderItem gives the
// default answer of every query.
#pragma once

#include "engine/spatial/IMultiInterface.h"

namespace base::res {
class CRes;
}

namespace qvapi::item {
class IGfxItem;
}

namespace engine::spatial {
class CSphere;
class CVertexCloud;
}  // namespace engine::spatial

namespace engine::render {

class IRenderItem : public virtual engine::utils::IMultiInterface {
public:
    // Family code: 0 plain, 2 model, 4 animation, 8 camera, 16 light, 32 effect,
    // 128 sprite, 256 sprite grid, 512 text, 1024 font.
    virtual int GetCategory() = 0;
    // Kind code within the family; 1 where the family has no kinds.
    virtual int GetKind() = 0;
    // The graphics item the renderables are made from, or null.
    virtual qvapi::item::IGfxItem* GetGfxItem() = 0;
    // Recomputes derived state.
    virtual void Refresh() = 0;
    // Hands the graphics item to its manager for release and forgets it.
    virtual void ReleaseGfxItem() = 0;
    // Per-frame work before drawing, dt in seconds.
    virtual void Update(float dt) = 0;
    // Creates the graphics item from a render resource; null releases it.
    virtual void LoadResource(base::res::CRes* pResource) = 0;
    // Copies the item's bounding sphere (centre and radius) into out.
    virtual void GetBoundingSphere(engine::spatial::CSphere& out) = 0;
    // A second bounding sphere; false when the item has none.
    virtual bool GetExtraBoundingSphere(engine::spatial::CSphere& out) = 0;
    // Shows or hides the item.
    virtual void SetVisible(bool bVisible) = 0;
    // The visible flag.
    virtual bool IsVisible() = 0;
    // Writes the item's bounding vertices into out (items without any leave it as it is).
    virtual void GetBoundingVertices(engine::spatial::CVertexCloud& out) = 0;
    // True when the item may be drawn (a scene model also needs its scene item visible).
    virtual bool IsDrawable() = 0;
    // Index 0-7 of the light group that lights the item.
    virtual int GetLightGroup() = 0;
    // True when the item is a candidate for the shadow map.
    virtual bool CastsShadows() = 0;
    // True when the item is drawn in the shadow-blend pass.
    virtual bool ReceivesShadows() = 0;
};

}  // namespace engine::render
