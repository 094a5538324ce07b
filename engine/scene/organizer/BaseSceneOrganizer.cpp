// The 3-D scene organizer: two item lists, compaction, overlay ordering.
#include "engine/scene/organizer/BaseSceneOrganizer.h"

#include "engine/scene/items/ISceneItem.h"

using engine::scene::sceneItems::ISceneItem;

namespace engine::scene::organizer {

// Keeps 3-D items and overlay items in two lists and works on the items directly, without records.
// Each item stores its index in its list, so removal finds it without a search; whatever moves an
// item must therefore renumber it. Removal leaves a null place and raises that list's flag, and
// the next Compact closes the gaps. Update also sorts the overlay items when asked to, while
// drawing only compacts.
CBaseSceneOrganizer::CBaseSceneOrganizer(int iCapacity, CScene* pScene)
    : m_sceneItems(iCapacity > 0 ? uint32_t(iCapacity) : 0, 10),
      m_overlayItems(iCapacity > 0 ? uint32_t(iCapacity) : 0, 10),
      m_pScene(pScene),
      m_iCapacity(iCapacity) {}

void CBaseSceneOrganizer::Clear() {
    m_sceneItems.Resize(0);
    m_overlayItems.Resize(0);
    m_sceneRecords.Resize(0);
    m_overlayRecords.Resize(0);
    m_bSceneHasHoles = false;
    m_bOverlayHasHoles = false;
}

void CBaseSceneOrganizer::CompactList(TItemList& list) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        ISceneItem* item = list[i];
        if (item == nullptr) continue;
        item->SetOrganizerIndex(int(n));
        // Writing in place is fine because n never passes i. For A, null, C the item C moves from
        // 2 to 1 and the list shrinks to two.
        list[n++] = item;
    }
    list.Resize(n);
}

void CBaseSceneOrganizer::Compact() {
    if (m_bSceneHasHoles) {
        m_bSceneHasHoles = false;
        CompactList(m_sceneItems);
    }
    if (m_bOverlayHasHoles) {
        m_bOverlayHasHoles = false;
        CompactList(m_overlayItems);
    }
}

void CBaseSceneOrganizer::Prepare() {
    // Has to come before the sort, which calls GetOrder on every entry without a null check.
    Compact();
    if (!m_bOverlayNeedsSort) return;
    // Descending by order value; equal values keep their places.
    uint32_t n = m_overlayItems.GetCount();
    // Each pass sinks the lowest remaining value to the end, and a pass without swaps stops the
    // sort. Orders 1, 3, 2 become 3, 2, 1 in the first pass, and the second finds nothing to swap.
    // The bounds are written as additions so that an empty list does not wrap the unsigned count.
    for (uint32_t pass = 0; pass + 1 < n; ++pass) {
        bool swapped = false;
        for (uint32_t i = 0; i + 1 < n - pass; ++i) {
            ISceneItem* a = m_overlayItems[i];
            ISceneItem* b = m_overlayItems[i + 1];
            if (a->GetOrder() < b->GetOrder()) {
                m_overlayItems[i] = b;
                m_overlayItems[i + 1] = a;
                // Both indices follow the swap, or RemoveItem would look in the wrong place and
                // refuse the item.
                b->SetOrganizerIndex(int(i));
                a->SetOrganizerIndex(int(i + 1));
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    m_bOverlayNeedsSort = false;
}

void CBaseSceneOrganizer::Update(float dt) {
    Prepare();
    for (TItemList* list : {&m_sceneItems, &m_overlayItems}) {
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            ISceneItem* item = (*list)[i];
            // An item's Update may remove another item and leave a null behind, so the check is
            // needed even after Prepare. Items with a parent are passed over here.
            if (item == nullptr || item->GetParent() != nullptr || !item->IsVisible() || !item->IsUpdatable()) continue;
            item->Update(dt);
        }
    }
}

bool CBaseSceneOrganizer::AddItem(ISceneItem* pItem) {
    if (pItem == nullptr) return false;
    TItemList& list = pItem->GetItemCategory() == 1 ? m_overlayItems : m_sceneItems;
    // The index is the place PushBack is about to fill. The item should not be held already, since
    // it can remember only one place.
    pItem->SetOrganizerIndex(int(list.GetCount()));
    list.PushBack(pItem);
    return true;
}

bool CBaseSceneOrganizer::RemoveItem(ISceneItem* pItem) {
    if (pItem == nullptr) return false;
    int index = pItem->GetOrganizerIndex();
    if (index < 0 || pItem->GetScene() != m_pScene) return false;
    // The bounds test comes first, so an index beyond the shorter list is never read.
    auto holds = [&](TItemList& l) { return uint32_t(index) < l.GetCount() && l[uint32_t(index)] == pItem; };
    // The list the item went to; the other one when its category changed since.
    bool overlay = pItem->GetItemCategory() == 1;
    // An item added as a 3-D item at index 4 and later changed to category 1 is not at overlay
    // place 4, so the 3-D list is tried. The choice is checked again below, as neither list may
    // hold it.
    if (!holds(overlay ? m_overlayItems : m_sceneItems)) overlay = !overlay;
    TItemList& list = overlay ? m_overlayItems : m_sceneItems;
    if (!holds(list)) return false;
    pItem->ClearScene();
    list[uint32_t(index)] = nullptr;
    (overlay ? m_bOverlayHasHoles : m_bSceneHasHoles) = true;
    if (pItem->GetCacheRecord() != nullptr) pItem->SetCacheRecord(nullptr);
    pItem->SetOrganizerIndex(-1);
    return true;
}

bool CBaseSceneOrganizer::CollectDrawable(ISceneItem*, TItemList& out) {
    // Closes the gaps but does not sort: overlay items come out in their present list order, after
    // all 3-D items.
    Compact();
    out.Resize(0);
    for (TItemList* list : {&m_sceneItems, &m_overlayItems}) {
        for (ISceneItem* item : *list) {
            if (item == nullptr || !item->IsVisible() || item->IsHidden()) continue;
            item->SetInView(true);
            out.PushBack(item);
        }
    }
    return true;
}

ISceneOrganizer::TItemList& CBaseSceneOrganizer::GetSceneItems() {
    Compact();
    return m_sceneItems;
}

ISceneOrganizer::TItemList& CBaseSceneOrganizer::GetOverlayItems() {
    Compact();
    return m_overlayItems;
}

ISceneOrganizer::TRecordList& CBaseSceneOrganizer::GetSceneRecords() {
    Compact();
    // This class adds nothing to either record list; they are there to satisfy the interface.
    return m_sceneRecords;
}

ISceneOrganizer::TRecordList& CBaseSceneOrganizer::GetOverlayRecords() {
    Compact();
    return m_overlayRecords;
}

void CBaseSceneOrganizer::ForEach(base::global::IParamFunctor<ISceneItem*>& functor) {
    for (TItemList* list : {&m_sceneItems, &m_overlayItems}) {
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            if ((*list)[i] != nullptr) functor((*list)[i]);
        }
    }
}

}  // namespace engine::scene::organizer
