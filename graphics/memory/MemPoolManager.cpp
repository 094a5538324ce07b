// The 2 KiB block pool with the global allocator behind it.
#include "graphics/memory/MemPoolManager.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

namespace qvapi::core {

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
}

CMemPoolManager::CMemPoolManager() : m_pools(kBlockCount, 10, nullptr, true) {}

CMemPoolManager::~CMemPoolManager() {
    if (m_pScratch != nullptr) base::mem::MemFree(m_pScratch);
    m_pScratch = nullptr;
}

bool CMemPoolManager::Init() {
    auto* pScratch = static_cast<uint8_t*>(base::mem::MemAlloc(kScratchSize, 4, base::mem::E_ALLOC_POOL));
    PROJECT_GUARD(pScratch != nullptr, "graphics", false);
    if (!m_pools.Resize(kBlockCount)) {
        base::mem::MemFree(pScratch);
        return false;
    }
    std::memset(pScratch, 0, kScratchSize);
    for (uint32_t i = 0; i < kBlockCount; ++i) m_pools[i] = TMemPool{kBlockSize, pScratch + i * kBlockSize, 0};
    m_pScratch = pScratch;
    return true;
}

void* CMemPoolManager::Allocate(uint32_t uSize) {
    Guard guard(m_lock);
    if (m_pScratch == nullptr) Init();  // without the area every request goes to the global allocator
    if (uSize < kBlockSize && m_pScratch != nullptr) {
        for (uint32_t i = 0; i < m_pools.GetCount(); ++i) {
            TMemPool& pool = m_pools[i];
            if (pool.bInUse == 0 && pool.uSize >= uSize) {
                pool.bInUse = 1;
                return pool.pStart;
            }
        }
    }
    return base::mem::MemAlloc(uSize, 4, base::mem::E_ALLOC_POOL);
}

int32_t CMemPoolManager::FindBlock(const void* p) const {
    // No scratch before Init (or when its allocation failed): no block.
    if (m_pScratch == nullptr) return -1;
    for (uint32_t i = 0; i < m_pools.GetCount(); ++i) {
        if (m_pools[i].pStart == p) return static_cast<int32_t>(i);
    }
    return -1;
}

void CMemPoolManager::Free(void* p) {
    // Freeing null is nothing.
    if (p == nullptr) return;
    int32_t index = FindBlock(p);
    if (index >= 0) {
        m_pools[static_cast<uint32_t>(index)].bInUse = 0;
        return;
    }
    // A pointer into the area that starts no block was never handed out; the
    // global allocator must not see it.
    auto* pByte = static_cast<const uint8_t*>(p);
    if (m_pScratch != nullptr && pByte >= m_pScratch && pByte < m_pScratch + kScratchSize) return;
    base::mem::MemFree(p);
}

void CMemPoolManager::FreeLocked(void* p) {
    Guard guard(m_lock);
    Free(p);
}

bool CMemPoolManager::IsBlock(const void* p) const { return FindBlock(p) >= 0; }

uint32_t CMemPoolManager::GetUsedBlockCount() const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_pools.GetCount(); ++i) count += m_pools[i].bInUse;
    return count;
}

}  // namespace qvapi::core
