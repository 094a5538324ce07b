// The graphics item registry and its deferred destruction.
#include "graphics/items/GfxItemManager.h"

#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "graphics/items/GfxItem.h"

namespace qvapi::item {

CGfxItemManager::CGfxItemManager() : m_pending(kPendingCapacity, kPendingGrowBy, nullptr, true) {}

CGfxItemManager::~CGfxItemManager() { m_items.Clear(); }

void CGfxItemManager::Register(IGfxItem* pItem) {
    if (pItem != nullptr) m_items.Add(reinterpret_cast<uintptr_t>(pItem), pItem);
}

bool CGfxItemManager::Destroy(IGfxItem* pItem) {
    auto* pElement = m_items.Find(reinterpret_cast<uintptr_t>(pItem));
    // An item it does not hold is not its to destroy.
    if (pItem == nullptr || pElement == nullptr) return false;
    // Kept registered when it cannot be queued, so it is never lost.
    if (!m_pending.PushBack(pItem)) return false;
    m_items.RemoveElement(pElement);
    return true;
}

bool CGfxItemManager::Unregister(IGfxItem* pItem) {
    return pItem != nullptr && m_items.RemoveElement(m_items.Find(reinterpret_cast<uintptr_t>(pItem)));
}

void CGfxItemManager::Flush() {
    // By index: an item's destruction may queue further items, which are flushed too.
    for (uint32_t i = 0; i < m_pending.GetCount(); ++i) {
        IGfxItem* pItem = m_pending[i];
        if (pItem == nullptr) continue;
        m_pending[i] = nullptr;
        base::res::CRes* pResource = pItem->GetResource();
        pItem->OnDestroying();
        base::mem::Delete(pItem);
        if (pResource != nullptr) {
            base::res::CResManager* pManager = base::res::CResManager::GetInstance();
            if (pManager != nullptr) pManager->ReleaseResource(pResource);
        }
    }
    m_pending.Resize(0);
}

bool CGfxItemManager::IsRegistered(const IGfxItem* pItem) const {
    return m_items.Find(reinterpret_cast<uintptr_t>(pItem)) != nullptr;
}

}  // namespace qvapi::item
