// CBaseSceneOrganizer: the organizer of 3-D scenes. It keeps two lists, the
// 3-D items and the overlay items (HUD items placed in a 3-D scene, drawn
// without a frustum test, highest order value first), and no cache records.
#pragma once

#include "engine/scene/organizer/ISceneOrganizer.h"

namespace engine::scene {
class CScene;
}

namespace engine::scene::organizer {

class CBaseSceneOrganizer : public ISceneOrganizer {
public:
    // Both lists reserved for the capacity; they grow beyond it.
    CBaseSceneOrganizer(int iCapacity, CScene* pScene);
    ~CBaseSceneOrganizer() override = default;

    void Init() override {}
    void Clear() override;
    void Compact() override;
    // Root, visible, updatable items: the 3-D items, then the overlay items.
    void Update(float dt) override;
    // Category 1 goes to the overlay items, anything else to the 3-D items; true.
    bool AddItem(engine::scene::sceneItems::ISceneItem* pItem) override;
    bool RemoveItem(engine::scene::sceneItems::ISceneItem* pItem) override;
    // Visible, shown items of both lists, marked in view.
    bool CollectDrawable(engine::scene::sceneItems::ISceneItem* pCamera, TItemList& out) override;
    TItemList& GetSceneItems() override;
    TItemList& GetOverlayItems() override;
    TRecordList& GetSceneRecords() override;
    TRecordList& GetOverlayRecords() override;
    bool IsCacheMode() override { return m_bCacheMode; }
    void ForEach(base::global::IParamFunctor<engine::scene::sceneItems::ISceneItem*>& functor) override;
    void MarkNeedsSort() override { m_bOverlayNeedsSort = true; }

    int GetCapacity() const { return m_iCapacity; }

private:
    // Compacts, then sorts the overlay items when asked to.
    void Prepare();
    // Drops the empty places of one list, renumbering its items.
    static void CompactList(TItemList& list);

    TItemList m_sceneItems;
    TItemList m_overlayItems;
    TRecordList m_sceneRecords;
    TRecordList m_overlayRecords;
    bool m_bCacheMode = false;
    bool m_bOverlayNeedsSort = true;
    bool m_bSceneHasHoles = false;
    bool m_bOverlayHasHoles = false;
    CScene* m_pScene = nullptr;
    int m_iCapacity = 0;
};

}  // namespace engine::scene::organizer
