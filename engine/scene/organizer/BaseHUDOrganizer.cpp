// The HUD organizer: record pool, compaction, sorting by order value.
#include "engine/scene/organizer/BaseHUDOrganizer.h"

#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "engine/scene/items/ISceneItem.h"
#include "engine/scene/items/TSceneItemCache.h"

using engine::scene::cache::TSceneItemCache;
using engine::scene::sceneItems::ISceneItem;

namespace engine::scene::organizer {

namespace {

// Keeps HUD items in one list in the order they were added, and their pool records in a second
// list that gets sorted. Adding and removing only edit the lists and raise flags; the work waits
// until Update or CollectDrawable calls Prepare. That compacts first and sorts second, because
// compaction rebuilds the records in item order. Both passes then test the flags in the records,
// and skip null records, which the sort counts as order 0.
int OrderOf(const TSceneItemCache* r) { return r != nullptr ? r->m_iOrder : 0; }

// Ascending by order value; pivot on the middle element.
void QuickSort(TSceneItemCache** a, int lo, int hi) {
    while (lo < hi) {
        int pivot = OrderOf(a[lo + (hi - lo) / 2]);
        int i = lo;
        int j = hi;
        // Both scans stop at a value equal to the pivot, so they need no bounds check, but equal
        // values may trade places. Orders 3, 1, 2 with pivot 1 become 1, 3, 2 with j = 0 and i =
        // 1; the part 3, 2 is sorted next.
        while (i <= j) {
            while (OrderOf(a[i]) < pivot) ++i;
            while (OrderOf(a[j]) > pivot) --j;
            if (i <= j) {
                TSceneItemCache* t = a[i];
                a[i] = a[j];
                a[j] = t;
                ++i;
                --j;
            }
        }
        // Recurse into the smaller side, loop on the larger.
        if (j - lo < hi - i) {
            // Only the shorter part costs a stack frame, which keeps the depth near log2 of the
            // count even when the splits are uneven.
            QuickSort(a, lo, j);
            lo = i;
        } else {
            QuickSort(a, i, hi);
            hi = j;
        }
    }
}

}  // namespace

CBaseHUDOrganizer::CBaseHUDOrganizer(int iCapacity, CScene* pScene)
    : m_items(iCapacity > 0 ? uint32_t(iCapacity) : 0, 10),
      m_records(iCapacity > 0 ? uint32_t(iCapacity) : 0, 10),
      m_pScene(pScene),
      m_iCapacity(iCapacity > 0 ? iCapacity : 0) {
    if (m_iCapacity > 0) m_pPool = base::mem::NewArray<TSceneItemCache>(size_t(m_iCapacity), base::mem::E_ALLOC_APP);
    // Without a pool the capacity drops to 0, so the loops over the pool never index a null
    // pointer.
    if (m_pPool == nullptr) m_iCapacity = 0;
}

CBaseHUDOrganizer::~CBaseHUDOrganizer() {
    // An item that outlives its organizer must not keep a record from the freed pool.
    for (int i = 0; i < m_iCapacity; ++i) {
        TSceneItemCache& r = m_pPool[i];
        // The item must still point at this very record, or a record it has since taken elsewhere
        // would be dropped.
        if (r.HasFlags(TSceneItemCache::E_BOUND) && r.m_pSceneItem != nullptr && r.m_pSceneItem->GetCacheRecord() == &r)
            r.m_pSceneItem->SetCacheRecord(nullptr);
    }
    base::mem::DeleteArray(m_pPool);
}

void CBaseHUDOrganizer::Clear() {
    m_items.Resize(0);
    m_records.Resize(0);
    m_bHasHoles = false;
}

void CBaseHUDOrganizer::Compact() {
    if (!m_bHasHoles) return;
    m_bHasHoles = false;
    uint32_t n = 0;
    for (uint32_t i = 0; i < m_items.GetCount(); ++i) {
        ISceneItem* item = m_items[i];
        if (item == nullptr) continue;
        item->SetOrganizerIndex(int(n));
        m_items[n++] = item;
    }
    m_items.Resize(n);
    // The records may be sorted and no longer match the items by place, so the list is built anew.
    // Items A, null, C end as A at 0 and C at 1.
    m_records.Resize(0);
    for (ISceneItem* item : m_items) m_records.PushBack(item->GetCacheRecord());
}

void CBaseHUDOrganizer::Prepare() {
    Compact();
    if (!m_bNeedsSort) return;
    if (m_records.GetCount() > 1) QuickSort(m_records.GetData(), 0, int(m_records.GetCount()) - 1);
    m_bNeedsSort = false;
}

void CBaseHUDOrganizer::Update(float dt) {
    Prepare();
    for (uint32_t i = 0; i < m_records.GetCount(); ++i) {
        TSceneItemCache* r = m_records[i];
        if (r == nullptr || !r->HasFlags(kUpdateMask)) continue;
        r->m_pSceneItem->Update(dt);
    }
}

bool CBaseHUDOrganizer::AddItem(ISceneItem* pItem) {
    if (pItem == nullptr) return false;
    pItem->SetOrganizerIndex(int(m_items.GetCount()));
    m_items.PushBack(pItem);
    // Stays null when every record is bound; the null is still pushed, and the item is held
    // without a record.
    TSceneItemCache* free = nullptr;
    for (int i = 0; i < m_iCapacity; ++i) {
        if ((m_pPool[i].m_uFlags & TSceneItemCache::E_BOUND) == 0) {
            free = &m_pPool[i];
            break;
        }
    }
    pItem->SetCacheRecord(free);
    m_records.PushBack(free);
    m_bNeedsSort = true;
    return true;
}

bool CBaseHUDOrganizer::RemoveItem(ISceneItem* pItem) {
    if (pItem == nullptr) return false;
    int index = pItem->GetOrganizerIndex();
    if (index < 0 || pItem->GetScene() != m_pScene) return false;
    if (uint32_t(index) >= m_items.GetCount() || m_items[uint32_t(index)] != pItem) return false;
    pItem->ClearScene();
    // The place is emptied rather than closed, so later items keep valid indices. m_records holds
    // the old pointer until Compact, which every reader of that list runs first.
    m_items[uint32_t(index)] = nullptr;
    m_bHasHoles = true;
    if (TSceneItemCache* r = pItem->GetCacheRecord()) {
        r->Reset();
        pItem->SetCacheRecord(nullptr);
    }
    // Compact will put the records back in item order, so a removal also calls for a new sort.
    m_bNeedsSort = true;
    pItem->SetOrganizerIndex(-1);
    return true;
}

bool CBaseHUDOrganizer::CollectDrawable(ISceneItem*, TItemList& out) {
    Prepare();
    out.Resize(0);
    // The records are ascending, so walking from the back puts the highest order first: 1, 2, 3
    // comes out as 3, 2, 1.
    for (uint32_t i = m_records.GetCount(); i > 0; --i) {
        TSceneItemCache* r = m_records[i - 1];
        if (r == nullptr || !r->HasFlags(kDrawMask)) continue;
        ISceneItem* item = r->m_pSceneItem;
        out.PushBack(item);
        if ((r->m_uFlags & TSceneItemCache::E_IN_VIEW) == 0) item->SetInView(true);
    }
    return true;
}

ISceneOrganizer::TItemList& CBaseHUDOrganizer::GetOverlayItems() {
    Compact();
    return m_items;
}

ISceneOrganizer::TRecordList& CBaseHUDOrganizer::GetOverlayRecords() {
    Compact();
    return m_records;
}

void CBaseHUDOrganizer::ForEach(base::global::IParamFunctor<ISceneItem*>& functor) {
    for (uint32_t i = 0; i < m_items.GetCount(); ++i) {
        if (m_items[i] != nullptr) functor(m_items[i]);
    }
}

}  // namespace engine::scene::organizer
