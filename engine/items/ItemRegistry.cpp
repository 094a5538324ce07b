// CItemRegistry: the id table and deferred deletion.
#include "engine/items/ItemRegistry.h"

#include <cstdio>

#include "base/log/Assert.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/items/IItem.h"

using engine::items::IItem;

namespace engine::scene {

// Tracks item handles by id and postpones their destruction. A handle enters the table through
// Register, moves to m_deletions through MarkForDeletion, and is released and deleted by
// FlushDeletions. Once marked it can no longer be found by id, although the object exists until
// the flush. Init has to run before ids are taken if they are to start at 1, since the counter
// begins at 0.
CItemRegistry::CItemRegistry() : m_items(37, true, base::mem::E_ALLOC_RNTHASH), m_deletions(512, 10) {}

CItemRegistry::~CItemRegistry() { m_items.Clear(); }

// The largest id, 4294967295, needs 10 digits and a terminator, so 16 characters hold every key.
void CItemRegistry::FormatKey(uint32_t uId, char (&buffer)[16]) { std::snprintf(buffer, sizeof(buffer), "%u", uId); }

void CItemRegistry::Init() { m_uNextId = 1; }

bool CItemRegistry::Register(IItem* pItem) {
    PROJECT_ASSERT_MSG(pItem != nullptr, "the creators register the handle they made");
    char key[16];
    FormatKey(pItem->GetId(), key);
    if (m_items.FindByName(key) != nullptr) return false;
    return m_items.Insert(key, pItem) != nullptr;
}

IItem* CItemRegistry::Find(uint32_t uId) const {
    char key[16];
    FormatKey(uId, key);
    auto* e = m_items.FindByName(key);
    return e != nullptr ? e->GetValue() : nullptr;
}

// Goes by id alone: unlike MarkForDeletion, it removes the entry even when another object is
// registered under that id.
bool CItemRegistry::Unregister(IItem* pItem) { return pItem != nullptr && Unregister(pItem->GetId()); }

bool CItemRegistry::Unregister(uint32_t uId) {
    char key[16];
    FormatKey(uId, key);
    return m_items.Remove(key);
}

bool CItemRegistry::MarkForDeletion(IItem* pItem) {
    PROJECT_ASSERT_MSG(pItem != nullptr, "the facade marks only an item it holds");
    char key[16];
    FormatKey(pItem->GetId(), key);
    auto* e = m_items.FindByName(key);
    // Only the registered handle itself: another object carrying the same id is not it.
    if (e == nullptr || e->GetValue() != pItem) return false;
    // Queue first, remove second: if the push fails, the handle stays registered instead of being
    // in neither place.
    if (!m_deletions.PushBack(pItem)) return false;
    m_items.RemoveElement(e);
    return true;
}

bool CItemRegistry::MarkForDeletionById(uint32_t uId) {
    IItem* pItem = Find(uId);
    return pItem != nullptr && MarkForDeletion(pItem);
}

void CItemRegistry::FlushDeletions() {
    // A release may queue further handles; they go in this pass too.
    for (uint32_t i = 0; i < m_deletions.GetCount(); ++i) {
        // The pointer is copied out because Release may append to the list while this handle is
        // being processed.
        IItem* pItem = m_deletions[i];
        // Read before the delete, as the handle cannot be asked afterwards; the resource itself is
        // let go only once the handle is gone.
        base::res::CRes* pRes = pItem->GetResource();
        pItem->Release();
        base::mem::Delete(pItem);
        if (pRes != nullptr) {
            // At shut-down the resource manager may be gone already.
            if (base::res::CResManager* pManager = base::res::CResManager::GetInstancePtr())
                pManager->ReleaseResource(pRes);
        }
    }
    m_deletions.Resize(0);
}

void CItemRegistry::Clear() { m_items.Clear(); }

}  // namespace engine::scene
