// The global allocator over heaps and pools.
#include "base/mem/FMixAllocator.h"

namespace base::mem {

namespace {

constexpr size_t kFixedPoolSizes[CFMixAllocator::kFixedPoolCount] = {160, 256, 512};

bool IsDefaultAlignment(uint32_t alignment) { return alignment <= CFrameAllocator::kGranule; }

}  // namespace

CFMixAllocator::CFMixAllocator(void* arena, size_t bytes, bool bArenaZeroed)
    : m_heapA(arena, static_cast<uint8_t*>(arena) + (bytes > kHeapBBytes ? bytes - kHeapBBytes : 0)),
      m_heapB(static_cast<uint8_t*>(arena) + (bytes > kHeapBBytes ? bytes - kHeapBBytes : 0),
              static_cast<uint8_t*>(arena) + bytes) {
    if (bArenaZeroed) m_heapA.SetRangeZeroed();
}

void CFMixAllocator::Init() {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bPoolsReady || m_bShutdown) return;
    for (SBlockPool& pool : m_aGeneral) pool.pFreshHeap = &m_heapA;
    for (SBlockPool& pool : m_aScript) pool.pFreshHeap = &m_heapA;
    for (SBlockPool& pool : m_aOverflow) pool.pFreshHeap = &m_heapA;
    for (SBlockPool& pool : m_aFixed) pool.pFreshHeap = &m_heapA;
    for (uint32_t k = 0; k < kClassCount; ++k) {
        size_t size = size_t(kClassStep) * (k + 1);
        if (k < kFixedClassCount) {
            m_aGeneral[k].InitPool(&m_shared, &m_heapA, false, kFixedClassPageBytes, size, 1, 1, E_ALLOC_BLOCK);
            m_aOverflow[k].InitPool(&m_shared, &m_heapA, true, kPagedPoolPageBytes, size, 0, -1, E_ALLOC_BLOCK);
            if (m_aOverflow[k].uElementSize == m_aGeneral[k].uElementSize) m_aGeneral[k].pOverflow = &m_aOverflow[k];
        } else {
            m_aGeneral[k].InitPool(&m_shared, &m_heapA, true, kPagedPoolPageBytes, size, 0, -1, E_ALLOC_BLOCK);
        }
        m_aScript[k].InitPool(&m_shared, &m_heapA, true, kPagedPoolPageBytes, size, 0, -1, E_ALLOC_BLOCK_LUA);
    }
    for (uint32_t i = 0; i < kFixedPoolCount; ++i) {
        m_aFixed[i].InitPool(&m_shared, &m_heapA, false, kFixedPoolPageBytes, kFixedPoolSizes[i], 1, 1, E_ALLOC_BLOCK);
    }
    bool bReserveZeroed = false;
    m_pReserveBlock = static_cast<uint8_t*>(m_heapA.AllocateFresh(CPageReserve::kBytes, 4, E_ALLOC_BLOCK, bReserveZeroed));
    m_pReserveFlags = static_cast<uint32_t*>(
        m_heapA.Allocate(CPageReserve::kSlots * sizeof(uint32_t), 4, E_ALLOC_BLOCK));
    if (m_pReserveBlock != nullptr && m_pReserveFlags != nullptr) {
        m_shared.reserve.Attach(m_pReserveBlock, m_pReserveFlags, bReserveZeroed);
    }
    m_bPoolsReady = true;
}

void CFMixAllocator::Shutdown() {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return;
    m_bShutdown = true;
    if (m_bPoolsReady) {
        for (uint32_t k = 0; k < kClassCount; ++k) {
            m_aGeneral[k].ReleaseAllPages();
            if (k < kFixedClassCount) m_aOverflow[k].ReleaseAllPages();
            m_aScript[k].ReleaseAllPages();
        }
        m_shared.reserve.Detach();
        m_heapA.Free(m_pReserveBlock);
        m_heapA.Free(m_pReserveFlags);
        m_pReserveBlock = nullptr;
        m_pReserveFlags = nullptr;
    }
    m_heapA.Shutdown();
    m_heapB.Shutdown();
}

SBlockPool* CFMixAllocator::SelectSizeClass(size_t size, uint32_t tag) {
    if (!m_bPoolsReady) return nullptr;
    size_t k = size <= kClassStep ? 0 : (size - 1) / kClassStep;
    if (k >= kClassCount) return nullptr;
    return tag == E_ALLOC_LUA ? &m_aScript[k] : &m_aGeneral[k];
}

void* CFMixAllocator::Allocate(size_t size, uint32_t alignment, uint32_t tag) {
    if (alignment == 0) alignment = 4;
    if (size == 0) return nullptr;
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return nullptr;

    uint32_t eTag = tag;
    if (eTag == E_ALLOC_CURRENT) {
        eTag = m_heapA.GetTopTag();
        if (eTag == E_ALLOC_CURRENT) eTag = E_ALLOC_UNKNOW;
    }
    if (eTag == E_ALLOC_BLACKBOARD) {
        void* p = m_heapB.Allocate(size, IsDefaultAlignment(alignment) ? 4 : alignment, E_ALLOC_BLACKBOARD);
        if (p != nullptr) return p;
    } else if (m_bPoolsReady && IsDefaultAlignment(alignment)) {
        SBlockPool* pool = nullptr;
        if (size <= kLargestClass) {
            pool = SelectSizeClass(size, tag);
        } else {
            for (SBlockPool& fixed : m_aFixed) {
                if (fixed.uElementSize >= size) {
                    pool = &fixed;
                    break;
                }
            }
        }
        if (pool != nullptr) {
            void* p = pool->Allocate();
            if (p != nullptr) return p;
        }
    }
    return m_heapA.Allocate(size, alignment, eTag);
}

void* CFMixAllocator::Allocate(size_t size, uint32_t alignment) {
    return Allocate(size, alignment, E_ALLOC_CURRENT);
}

void CFMixAllocator::Free(void* p) {
    if (p == nullptr) return;
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return;
    // Most pool pages are reserve slots, found by one division; the reserve
    // block holds nothing else, so a pointer into it that no taken slot's
    // data holds is no block of the program's.
    if (m_shared.reserve.Contains(p)) {
        if (auto* slot = static_cast<SBlockPage*>(m_shared.reserve.TakenSlotAt(p))) {
            if (slot->pOwner != nullptr) slot->pOwner->Free(p, slot);
        }
        return;
    }
    SBlockPage* page = m_shared.index.Find(p);
    if (page != nullptr && page->pOwner != nullptr && page->pOwner->Free(p, page)) return;
    if (m_heapB.Owns(p)) m_heapB.Free(p);
    else m_heapA.Free(p);
}

SBlockPool* CFMixAllocator::FindPool(void* p) {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (!m_bPoolsReady || p == nullptr) return nullptr;
    SBlockPage* page = m_shared.index.Find(p);
    if (page == nullptr || page->pOwner == nullptr || !page->pOwner->PageHolds(page, p)) return nullptr;
    return page->pOwner;
}

size_t CFMixAllocator::GetBlockSize(void* p) {
    if (p == nullptr) return 0;
    if (SBlockPool* pool = FindPool(p)) return pool->uElementSize;
    if (m_heapB.Owns(p)) return m_heapB.GetBlockSize(p);
    return m_heapA.GetBlockSize(p);
}

bool CFMixAllocator::Owns(void* p) {
    if (p == nullptr) return false;
    if (FindPool(p) != nullptr) return true;
    return m_heapA.Owns(p) || m_heapB.Owns(p);
}

size_t CFMixAllocator::GetFreeBytes() { return m_heapA.GetFreeBytes(); }
size_t CFMixAllocator::GetUsedBytes() { return m_heapA.GetUsedBytes(); }
size_t CFMixAllocator::GetFootprint() { return m_heapA.GetFootprint(); }
size_t CFMixAllocator::GetBlockCount() { return m_heapA.GetBlockCount(); }

void CFMixAllocator::Dump() {
    m_heapA.Dump();
    m_heapB.Dump();
}

void CFMixAllocator::PushTag(uint32_t tag) {
    std::lock_guard<CSpinLock> guard(m_lock);
    m_heapA.PushTag(tag);
}

void CFMixAllocator::PopTag() {
    std::lock_guard<CSpinLock> guard(m_lock);
    m_heapA.PopTag();
}

size_t CFMixAllocator::GetTagCount(uint32_t tag) {
    std::lock_guard<CSpinLock> guard(m_lock);
    return m_heapA.GetTagCount(tag);
}

size_t CFMixAllocator::GetTagBytes(uint32_t tag) {
    std::lock_guard<CSpinLock> guard(m_lock);
    return tag == E_ALLOC_BLOCK_FREE ? PoolSlackBytes() : m_heapA.GetTagBytes(tag);
}

void CFMixAllocator::ResetTagStats() { m_heapA.ResetTagStats(); }

size_t CFMixAllocator::GetPoolSlackBytes() {
    std::lock_guard<CSpinLock> guard(m_lock);
    return PoolSlackBytes();
}

size_t CFMixAllocator::PoolSlackBytes() {
    if (!m_bPoolsReady) return 0;
    size_t bytes = 0;
    for (uint32_t k = 0; k < kClassCount; ++k) {
        bytes += m_aGeneral[k].GetSlackBytes();
        bytes += m_aScript[k].GetSlackBytes();
    }
    for (const SBlockPool& fixed : m_aFixed) bytes += fixed.GetSlackBytes();
    return bytes + m_shared.reserve.GetFreeBytes();
}

void CFMixAllocator::TrimPools() {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (!m_bPoolsReady || m_bShutdown) return;
    for (uint32_t k = 0; k < kClassCount; ++k) {
        m_aGeneral[k].TickChain(kGeneralTrimStep);
        m_aScript[k].TickChain(kScriptTrimStep);
    }
}

}  // namespace base::mem
