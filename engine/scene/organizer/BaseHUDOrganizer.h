// CBaseHUDOrganizer: the organizer of HUD scenes. Every item takes a cache
// record from a fixed pool (capacity records; an item added past that gets
// none and neither updates nor draws); updates and drawing read the records'
// flag words only, and draw in order of the records' order values.
#pragma once

#include "engine/scene/organizer/ISceneOrganizer.h"

namespace engine::scene {
class CScene;
}

namespace engine::scene::organizer {

class CBaseHUDOrganizer : public ISceneOrganizer {
public:
    // Record flags an item needs to be updated: updatable, root, bound, visible.
    static constexpr uint32_t kUpdateMask = 0x60220000u;
    // Record flags an item needs to be drawn: bound, shown, visible.
    static constexpr uint32_t kDrawMask = 0x320000u;

    // Lists reserved for the capacity, a zeroed pool of capacity records.
    CBaseHUDOrganizer(int iCapacity, CScene* pScene);
    // Frees the pool; items still bound to records forget them first.
    ~CBaseHUDOrganizer() override;

    CBaseHUDOrganizer(const CBaseHUDOrganizer&) = delete;
    CBaseHUDOrganizer& operator=(const CBaseHUDOrganizer&) = delete;

    void Init() override {}
    // Empties both lists; records stay bound to their items.
    void Clear() override;
    void Compact() override;
    // Root, visible, updatable items with a record, in record order.
    void Update(float dt) override;
    // Appends the item and binds the first free record of the pool; true.
    bool AddItem(engine::scene::sceneItems::ISceneItem* pItem) override;
    bool RemoveItem(engine::scene::sceneItems::ISceneItem* pItem) override;
    // Shown, visible items with a record, highest order value first.
    bool CollectDrawable(engine::scene::sceneItems::ISceneItem* pCamera, TItemList& out) override;
    TItemList& GetSceneItems() override { return m_otherItems; }
    TItemList& GetOverlayItems() override;
    TRecordList& GetSceneRecords() override { return m_otherRecords; }
    TRecordList& GetOverlayRecords() override;
    bool IsCacheMode() override { return m_bCacheMode; }
    void ForEach(base::global::IParamFunctor<engine::scene::sceneItems::ISceneItem*>& functor) override;
    void MarkNeedsSort() override { m_bNeedsSort = true; }

    int GetCapacity() const { return m_iCapacity; }

private:
    // Compacts, then sorts the records by order value when asked to.
    void Prepare();

    TItemList m_items;
    TRecordList m_records;
    TItemList m_otherItems;
    TRecordList m_otherRecords;
    engine::scene::cache::TSceneItemCache* m_pPool = nullptr;
    bool m_bCacheMode = true;
    bool m_bNeedsSort = true;
    bool m_bHasHoles = false;
    CScene* m_pScene = nullptr;
    int m_iCapacity = 0;
};

}  // namespace engine::scene::organizer
