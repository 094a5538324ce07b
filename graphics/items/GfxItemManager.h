// CGfxItemManager: the registry of live graphics items, keyed by address.
// Destroying an item only takes it out of the registry and queues it; the
// render system's once-a-frame Flush deletes the queued items and releases
// their resources, so an item stays valid until then.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntVector.h"

namespace qvapi::item {

class IGfxItem;

class CGfxItemManager : public base::global::ISingleton<CGfxItemManager> {
public:
    // Capacity and growth step of the pending list.
    static constexpr uint32_t kPendingCapacity = 512;
    static constexpr uint32_t kPendingGrowBy = 10;

    // Empty registry and pending list.
    CGfxItemManager();
    CGfxItemManager(const CGfxItemManager&) = delete;
    CGfxItemManager& operator=(const CGfxItemManager&) = delete;
    // Empties the registry without deleting the items.
    virtual ~CGfxItemManager();

    // Registers an item under its address.
    void Register(IGfxItem* pItem);
    // Takes a registered item out and queues it for the next Flush; false
    // (nothing changes) when it is not registered.
    bool Destroy(IGfxItem* pItem);
    // Takes an item out of the registry without queueing it (its creator
    // deletes it); false when it is not registered.
    bool Unregister(IGfxItem* pItem);
    // Deletes the queued items in order (OnDestroying first) and releases their resources.
    void Flush();

    // True when the item is registered.
    bool IsRegistered(const IGfxItem* pItem) const;
    int32_t GetItemCount() const { return m_items.GetCount(); }
    uint32_t GetPendingCount() const { return m_pending.GetCount(); }

private:
    base::global::CRntDictionary<uintptr_t, IGfxItem*> m_items;
    base::global::CRntVector<IGfxItem*> m_pending;
};

}  // namespace qvapi::item
