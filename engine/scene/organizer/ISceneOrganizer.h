// ISceneOrganizer: holds a scene's items, decides which of them update each
// frame and which are handed to the drawing, and in what order.
#pragma once

#include "base/global/ParamFunctor.h"
#include "base/global/RntVector.h"

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::scene::cache {
struct TSceneItemCache;
}

namespace engine::scene::organizer {

class ISceneOrganizer {
public:
    using TItemList = base::global::CRntVector<engine::scene::sceneItems::ISceneItem*>;
    using TRecordList = base::global::CRntVector<engine::scene::cache::TSceneItemCache*>;

    virtual ~ISceneOrganizer() = default;
    // Nothing to do for the organizers of this engine.
    virtual void Init() = 0;
    // Empties the lists.
    virtual void Clear() = 0;
    // Drops the places removals left empty, renumbering the items.
    virtual void Compact() = 0;
    // Updates the items that qualify.
    virtual void Update(float dt) = 0;
    // Takes an item; true when accepted.
    virtual bool AddItem(engine::scene::sceneItems::ISceneItem* pItem) = 0;
    // Lets go of an item; false when it is not held here.
    virtual bool RemoveItem(engine::scene::sceneItems::ISceneItem* pItem) = 0;
    // Fills out with the items to draw, marking them in view.
    virtual bool CollectDrawable(engine::scene::sceneItems::ISceneItem* pCamera, TItemList& out) = 0;
    // The 3-D items (the cull pass walks them).
    virtual TItemList& GetSceneItems() = 0;
    // The items drawn without a frustum test.
    virtual TItemList& GetOverlayItems() = 0;
    // Records of the 3-D items.
    virtual TRecordList& GetSceneRecords() = 0;
    // Records of the overlay items.
    virtual TRecordList& GetOverlayRecords() = 0;
    // True when the organizer keeps cache records for its items.
    virtual bool IsCacheMode() = 0;
    // Calls the functor on every item held.
    virtual void ForEach(base::global::IParamFunctor<engine::scene::sceneItems::ISceneItem*>& functor) = 0;
    // The order of the items is sorted again before the next pass.
    virtual void MarkNeedsSort() = 0;
};

}  // namespace engine::scene::organizer
