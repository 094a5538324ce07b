// CItemRegistry: the engine's table of live item handles by id (key: the id's
// decimal text) and the list of handles waiting to be deleted. Ids are never
// reused; deletion happens only in FlushDeletions.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntVector.h"

namespace engine::items {
class IItem;
}

namespace engine::scene {

class CItemRegistry {
public:
    // An empty table and list; next id 0.
    CItemRegistry();
    // Frees the table and the list; no handle is deleted.
    ~CItemRegistry();

    CItemRegistry(const CItemRegistry&) = delete;
    CItemRegistry& operator=(const CItemRegistry&) = delete;

    // The next id becomes 1.
    void Init();
    // The id for a new handle; the counter moves on.
    uint32_t TakeNextId() { return m_uNextId++; }
    uint32_t GetNextId() const { return m_uNextId; }
    // Enters the handle under its id; false for null or an id already registered.
    bool Register(engine::items::IItem* pItem);
    // The handle of the id, or null.
    engine::items::IItem* Find(uint32_t uId) const;
    // Removes the entry of the item's id; false when none. The handle is not touched.
    bool Unregister(engine::items::IItem* pItem);
    bool Unregister(uint32_t uId);
    // A registered item leaves the table and waits on the deletion list; false otherwise.
    bool MarkForDeletion(engine::items::IItem* pItem);
    bool MarkForDeletionById(uint32_t uId);
    // Releases and deletes every waiting handle in list order, then releases
    // its resource through the resource manager; the list is emptied.
    void FlushDeletions();
    // Frees every entry; the handles are not deleted.
    void Clear();

    int32_t GetCount() const { return m_items.GetCount(); }
    uint32_t GetPendingDeletionCount() const { return m_deletions.GetCount(); }

    // The key of an id: its decimal text.
    static void FormatKey(uint32_t uId, char (&buffer)[16]);

private:
    base::global::CRntHash<engine::items::IItem*> m_items;
    uint32_t m_uNextId = 0;
    base::global::CRntVector<engine::items::IItem*> m_deletions;
};

}  // namespace engine::scene
