// ISceneItem: what a scene needs of anything it holds (models, lights,
// cameras, effects, HUD items): its resource, bounding sphere, render items,
// the switches that gate culling, drawing and updating, an order value and
// the organizer's cache record. Seen through any of its interfaces a scene
// item is one object.
#pragma once

#include "base/global/RntVector.h"
#include "engine/scene/nodes/ITransform.h"

namespace base::res {
class CRes;
}

namespace engine::render {
class IRenderItem;
}

namespace engine::spatial {
class CSphere;
class CVertexCloud;
}  // namespace engine::spatial

namespace engine::scene::cache {
struct TSceneItemCache;
}

namespace engine::scene::sceneItems {

class ISceneItem : public virtual engine::scene::sceneNodes::ITransform {
public:
    // Called once by the creator after construction (items make their render item here).
    virtual void Activate() = 0;
    // Called before the item is deleted.
    virtual void Deactivate() = 0;
    // The resource the item shows; not owned.
    virtual base::res::CRes* GetResource() = 0;
    // Takes the resource (not counted here) and tells the item.
    virtual void SetResource(base::res::CRes* pRes) = 0;
    // Appends the item's render items.
    virtual void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) = 0;
    // Copies centre and radius into out; true.
    virtual bool GetBoundingSphere(engine::spatial::CSphere& out) = 0;
    // Takes centre and radius (a negative radius is ignored).
    virtual void SetBoundingSphere(const engine::spatial::CSphere& sphere) = 0;
    // The bounding vertices of the record's render item; false without one.
    virtual bool GetBoundingVertices(engine::spatial::CVertexCloud& out) = 0;
    // True when the item is to be drawn this frame.
    virtual bool IsInView() = 0;
    // Set by the cull pass and the HUD organizer.
    virtual void SetInView(bool bInView) = 0;
    // True while hidden from drawing.
    virtual bool IsHidden() = 0;
    // Hides the item from drawing without touching its visible flag.
    virtual void SetHidden(bool bHidden) = 0;
    // True when the item may hand render items to the renderer.
    virtual bool IsRenderable() { return true; }
    // Allows or forbids handing render items to the renderer.
    virtual void SetRenderable(bool) {}
    // The render option of the item's render model; false for others.
    virtual bool GetRenderOption() = 0;
    // Passed on to the render model; others ignore it.
    virtual void SetRenderOption(bool bOption) = 0;
    // True when the per-frame update runs.
    virtual bool IsUpdatable() = 0;
    // Switches the per-frame update of the item and its children.
    virtual void SetUpdatable(bool bUpdatable) = 0;
    // False once the item has finished and may be destroyed.
    virtual bool IsActive() = 0;
    // 0 for scene items, 1 for HUD items.
    virtual int GetItemCategory() = 0;
    // Switches the frustum test; switched off, the item is in view at once.
    virtual void SetCullingEnabled(bool bEnabled) = 0;
    // True when the frustum test applies.
    virtual bool IsCullingEnabled() = 0;
    // Draw order among HUD items (higher draws first).
    virtual int GetOrder() = 0;
    // Sets the draw order.
    virtual void SetOrder(int iOrder) = 0;
    // Binds a record (reset first) or, with null, forgets the current one.
    virtual void SetCacheRecord(engine::scene::cache::TSceneItemCache* pRecord) = 0;
    // The record, null when the item has none.
    virtual engine::scene::cache::TSceneItemCache* GetCacheRecord() = 0;
    // Position in the organizer's item list; -1 when in none.
    virtual int GetOrganizerIndex() = 0;
    // Written by the organizer on add, remove, compaction and sorting.
    virtual void SetOrganizerIndex(int iIndex) = 0;
};

}  // namespace engine::scene::sceneItems
