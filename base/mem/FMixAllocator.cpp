// The global allocator over heaps and pools.
#include "base/mem/FMixAllocator.h"

#include "base/mem/Poison.h"

namespace base::mem {

namespace {

// Sizes must stay in ascending order: AllocateLocked takes the first fixed pool that is large
// enough, so the order makes that the smallest fit. kFixed512 indexes the last entry, and the
// assertion ties it to the largest size the thread caches accept.
constexpr size_t kFixedPoolSizes[CFMixAllocator::kFixedPoolCount] = {160, 256, 512};
constexpr uint32_t kFixed512 = 2;
static_assert(kFixedPoolSizes[kFixed512] == CFMixAllocator::kLargestPooled);

// Pool elements serve requests up to the granule alignment, 0 included; a stricter alignment skips
// both caches and pools and goes to a heap.
bool IsDefaultAlignment(uint32_t alignment) { return alignment <= CFrameAllocator::kGranule; }

// Gives the thread's cache back when the thread ends (armed by its first cache).
struct SThreadCacheExit {
    // The body is empty because the call itself matters: using the thread_local object makes the
    // thread construct it, and so run its destructor at thread exit.
    void Arm() {}
    ~SThreadCacheExit() { CFMixAllocator::EndThreadCache(); }
};
thread_local SThreadCacheExit t_cacheExit;

}  // namespace

// Stands for the owner once the thread's cache is gone: later calls of the
// ending thread take the lock.
CFMixAllocator* const kCacheGone = reinterpret_cast<CFMixAllocator*>(alignof(CFMixAllocator));

// DetachThreadCache leaves the holder without an owner, a state in which MakeOwnCache would build
// a new cache although the exit hook has already run. Storing kCacheGone afterwards prevents that,
// since MakeOwnCache returns null for any non-null owner.
void CFMixAllocator::EndThreadCache() {
    SThreadCacheHolder& holder = t_cache;
    if (holder.pOwner != nullptr && holder.pOwner != kCacheGone && holder.pCache != nullptr)
        holder.pOwner->DetachThreadCache();
    holder.pOwner = kCacheGone;
    holder.pCache = nullptr;
}

// Unlinks the caches still listed. A null pOwner in a cache tells DetachThreadCache that it is no
// longer in the list and must not be unlinked again.
CFMixAllocator::~CFMixAllocator() {
    std::lock_guard<std::mutex> guard(m_cacheLock);
    while (m_pCaches != nullptr) {
        SThreadCache* pCache = m_pCaches;
        m_pCaches = pCache->pNext;
        pCache->pOwner = nullptr;
        pCache->pNext = pCache->pPrev = nullptr;
    }
    // Clears the calling thread's holder so that another allocator built later at the same address
    // does not take this one's cache for its own.
    if (t_cache.pOwner == this) t_cache = SThreadCacheHolder{};
}

// Splits the arena: the last kHeapBBytes go to heap B and what precedes them to heap A. An arena
// of kHeapBBytes or less leaves heap A an empty range and gives heap B all of it.
CFMixAllocator::CFMixAllocator(void* arena, size_t bytes, bool bArenaZeroed)
    : m_heapA(arena, static_cast<uint8_t*>(arena) + (bytes > kHeapBBytes ? bytes - kHeapBBytes : 0)),
      m_heapB(static_cast<uint8_t*>(arena) + (bytes > kHeapBBytes ? bytes - kHeapBBytes : 0),
              static_cast<uint8_t*>(arena) + bytes) {
    if (bArenaZeroed) m_heapA.SetRangeZeroed();
}

// Builds the pools under the lock, once: a repeated call or one after Shutdown returns at once.
// Until m_bPoolsReady is set at the end, SelectSizeClass returns null and requests are served from
// the heaps.
void CFMixAllocator::Init() {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bPoolsReady || m_bShutdown) return;
    for (SBlockPool& pool : m_aGeneral) pool.pFreshHeap = &m_heapA;
    for (SBlockPool& pool : m_aScript) pool.pFreshHeap = &m_heapA;
    for (SBlockPool& pool : m_aOverflow) pool.pFreshHeap = &m_heapA;
    for (SBlockPool& pool : m_aFixed) pool.pFreshHeap = &m_heapA;
    for (uint32_t k = 0; k < kClassCount; ++k) {
        // Class k holds elements of (k + 1) steps, which matches the index SelectSizeClass
        // computes. The low general classes are limited to a fixed page and get a growing overflow
        // pool beside them.
        size_t size = size_t(kClassStep) * (k + 1);
        if (k < kFixedClassCount) {
            m_aGeneral[k].InitPool(&m_shared, &m_heapA, false, kFixedClassPageBytes, size, 1, 1, E_ALLOC_BLOCK);
            m_aOverflow[k].InitPool(&m_shared, &m_heapA, true, kPagedPoolPageBytes, size, 0, -1, E_ALLOC_BLOCK);
            // The overflow pool is linked only when both pools ended up with the same element
            // size, since a request redirected along the chain is not checked against the size
            // again.
            if (m_aOverflow[k].uElementSize == m_aGeneral[k].uElementSize) m_aGeneral[k].pOverflow = &m_aOverflow[k];
        } else {
            m_aGeneral[k].InitPool(&m_shared, &m_heapA, true, kPagedPoolPageBytes, size, 0, -1, E_ALLOC_BLOCK);
        }
        m_aScript[k].InitPool(&m_shared, &m_heapA, true, kPagedPoolPageBytes, size, 0, -1, E_ALLOC_BLOCK_LUA);
    }
    for (uint32_t i = 0; i < kFixedPoolCount; ++i) {
        m_aFixed[i].InitPool(&m_shared, &m_heapA, false, kFixedPoolPageBytes, kFixedPoolSizes[i], 1, 1, E_ALLOC_BLOCK);
    }
    // Bin layout: general classes, script classes, overflow pools, and last the 512 pool. With C
    // classes, script class 3 is bin C + 3 and the first overflow pool is bin 2C. AllocateSlow,
    // BinOfPool and PoolSlackBytes compute the same positions, so a change here must be made there
    // too.
    for (uint32_t bin = 0; bin < kCacheBins; ++bin) {
        const SBlockPool* pool = bin < kClassCount                          ? &m_aGeneral[bin]
                                 : bin < 2 * kClassCount                    ? &m_aScript[bin - kClassCount]
                                 : bin < 2 * kClassCount + kFixedClassCount ? &m_aOverflow[bin - 2 * kClassCount]
                                                                            : &m_aFixed[kFixed512];
        const size_t size = pool->uElementSize != 0 ? pool->uElementSize : 1;
        // The limit is a byte budget divided by the element size, so large elements get shorter
        // bins. It is capped by the slot array and then raised to at least 32, which keeps the
        // half-bin batches and flushes from shrinking to nothing.
        size_t limit = kCacheBinBytes / size;
        if (limit > kCacheBinSlots) limit = kCacheBinSlots;
        if (limit < 32) limit = 32;
        m_auBinLimit[bin] = uint32_t(limit);
        m_auBinElementSize[bin] = uint32_t(pool->uElementSize);
        const_cast<SBlockPool*>(pool)->uCacheBin = bin;
    }
    for (uint32_t k = 0; k < kFixedClassCount; ++k) {
        if (m_aGeneral[k].pHead != nullptr) m_aFixedPages[k] = {&m_aGeneral[k], m_aGeneral[k].pHead->pData};
    }
    if (m_aFixed[kFixed512].pHead != nullptr)
        m_aFixedPages[kFixedClassCount] = {&m_aFixed[kFixed512], m_aFixed[kFixed512].pHead->pData};
    bool bReserveZeroed = false;
    m_pReserveBlock =
        static_cast<uint8_t*>(m_heapA.AllocateFresh(CPageReserve::kBytes, 4, E_ALLOC_BLOCK, bReserveZeroed));
    m_pReserveFlags =
        static_cast<uint32_t*>(m_heapA.Allocate(CPageReserve::kSlots * sizeof(uint32_t), 4, E_ALLOC_BLOCK));
    // The reserve needs both the page block and its flag array; if either allocation failed it
    // stays unattached.
    if (m_pReserveBlock != nullptr && m_pReserveFlags != nullptr) {
        m_shared.reserve.Attach(m_pReserveBlock, m_pReserveFlags, bReserveZeroed);
    }
    m_bPoolsReady = true;
}

void CFMixAllocator::Shutdown() {
    // DrainThreadCache takes m_lock itself and does nothing once m_bShutdown is set, so it has to
    // run before the guard and the flag below.
    DrainThreadCache();
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return;
    m_bShutdown = true;
    m_bCacheFast.store(false, std::memory_order_relaxed);
    if (m_bPoolsReady) {
        // Pool pages may be slots of the reserve, so the pools give up their pages before the
        // reserve is detached and its two blocks go back to heap A.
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
    // Subtracting 1 keeps an exact multiple in its own class: with step S, size S gives class 0, S
    // + 1 gives class 1 and 2S still gives class 1.
    size_t k = size <= kClassStep ? 0 : (size - 1) / kClassStep;
    if (k >= kClassCount) return nullptr;
    return tag == E_ALLOC_LUA ? &m_aScript[k] : &m_aGeneral[k];
}

// Tries the thread's cache without taking the lock, then falls back to AllocateLocked, passing the
// cache along so that it can be refilled. Size 0 yields null. E_ALLOC_CURRENT skips the cache
// because it is resolved from heap A's tag stack under the lock, and E_ALLOC_BLACKBOARD because it
// belongs to heap B.
void* CFMixAllocator::AllocateSlow(size_t size, uint32_t alignment, uint32_t tag) {
    if (alignment == 0) alignment = 4;
    if (size == 0) return nullptr;
    SThreadCache* pCache = nullptr;
    if (m_bCacheFast.load(std::memory_order_relaxed) && size <= kLargestPooled && IsDefaultAlignment(alignment) &&
        tag != E_ALLOC_CURRENT && tag != E_ALLOC_BLACKBOARD) {
        pCache = OwnCache();
        if (pCache != nullptr) {
            // Requests above kLargestClass look in the 512 bin alone, so a cached 512 element is
            // handed out even where the locked path would choose the 160 or 256 pool. For low
            // general classes the second choice is the overflow bin of the same class.
            uint32_t bin = kCacheBins - 1;
            uint32_t second = kCacheBins - 1;
            if (size <= kLargestClass) {
                const uint32_t k = size <= kClassStep ? 0 : uint32_t((size - 1) / kClassStep);
                bin = tag == E_ALLOC_LUA ? kClassCount + k : k;
                second = (tag != E_ALLOC_LUA && k < kFixedClassCount) ? 2 * kClassCount + k : bin;
            }
            uint32_t n = pCache->auCount[bin].load(std::memory_order_relaxed);
            if (n == 0 && second != bin) {
                bin = second;
                n = pCache->auCount[bin].load(std::memory_order_relaxed);
            }
            if (n != 0) {
                // Takes the newest element, the one at the end of the bin; FlushBin removes from
                // the front, so the oldest ones return to their pools first.
                void* p = pCache->apItems[bin][n - 1];
                pCache->auCount[bin].store(n - 1, std::memory_order_relaxed);
                MEM_UNPOISON(p, m_auBinElementSize[bin]);
                return p;
            }
        }
    }
    return AllocateLocked(size, alignment, tag, pCache);
}

// Serves a request under the lock, refilling the thread's bin on the way when a cache is given.
// Heap A is the last resort when the pools or heap B cannot deliver, so a full pool does not by
// itself make the request fail.
void* CFMixAllocator::AllocateLocked(size_t size, uint32_t alignment, uint32_t tag, SThreadCache* pCache) {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return nullptr;

    uint32_t eTag = tag;
    // The tag on top of the stack may itself be E_ALLOC_CURRENT; it is then booked as
    // E_ALLOC_UNKNOW so that the heap gets a concrete category.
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
        if (pool != nullptr && pCache != nullptr) {
            // A batch for the thread's bin of the pool that serves it (the overflow pool
            // once a fixed page is full), the first one for the caller.
            SBlockPool* source = pool;
            // A negative iMaxPages means no page limit, so the walk stops there. It moves on only
            // when the pool has no free element, may not add a page and has an overflow pool to
            // follow.
            while (source->pFreeHead == nullptr && source->iMaxPages >= 0 &&
                   source->uPageCount >= static_cast<uint32_t>(source->iMaxPages) && source->pOverflow != nullptr)
                source = source->pOverflow;
            // The 160 and 256 pools have no bin: BinOfPool returns kCacheBins for them, so the
            // caller gets one element and nothing is cached.
            const uint32_t bin = BinOfPool(source);
            void* p = source->PoolAllocate();
            if (p != nullptr && bin < kCacheBins) {
                uint32_t n = pCache->auCount[bin].load(std::memory_order_relaxed);
                const uint32_t limit = BinLimit(bin);
                // Together with the caller's element the batch is at most half the limit: with
                // limit 32, i runs from 1 to 15, so 15 are cached and 1 is returned. The other
                // half of the bin stays open for frees, which then need no flush.
                for (uint32_t i = 1; i < limit / 2 && n < limit; ++i) {
                    void* q = source->PoolAllocate();
                    if (q == nullptr) break;
#ifdef PROJECT_SANITIZE
                    MEM_POISON(q, source->uElementSize);
#else
                    *static_cast<uintptr_t*>(q) = CacheMark(q);
#endif
                    pCache->apItems[bin][n++] = q;
                }
                // The count is stored after the slots are filled. Other threads read it for
                // statistics, which is why it is atomic although this thread alone fills the bin.
                pCache->auCount[bin].store(n, std::memory_order_relaxed);
            }
            if (p != nullptr) return p;
        } else if (pool != nullptr) {
            void* p = pool->PoolAllocate();
            if (p != nullptr) return p;
        }
    }
    return m_heapA.Allocate(size, alignment, eTag);
}

void* CFMixAllocator::Allocate(size_t size, uint32_t alignment) { return Allocate(size, alignment, E_ALLOC_CURRENT); }

// Finds the pool without the lock and puts the element in the thread's bin. Null is ignored; a
// pointer with no known pool, no bin or no cache goes to FreeLocked, as does one that is not the
// start of an element.
void CFMixAllocator::FreeSlow(void* p) {
    if (p == nullptr) return;
    if (m_bCacheFast.load(std::memory_order_relaxed)) {
        uint8_t* pData = nullptr;
        SBlockPool* pool = FindPoolUnlocked(p, pData);
        const uint32_t bin = pool != nullptr ? pool->uCacheBin : kCacheBins;
        SThreadCache* pCache = bin < kCacheBins ? OwnCache() : nullptr;
        if (pCache != nullptr) {
            const size_t offset = size_t(static_cast<uint8_t*>(p) - pData);
            const size_t slot = pool->SlotOf(offset);
            // The offset must be an exact multiple of the element size: with 24-byte elements,
            // offset 48 is slot 2 and passes, while offset 50 matches no slot.
            if (slot < pool->uElementsPerPage && slot * pool->uElementSize == offset) {
                uint32_t n = pCache->auCount[bin].load(std::memory_order_relaxed);
#ifdef PROJECT_SANITIZE
                if (IsSecondFree(*pCache, bin, p, pData + pool->uPageDataBytes, slot)) return;
#else
                // Only an element with a mark can be free already: held by this thread's
                // cache, or back in its pool.
                const uintptr_t first = *static_cast<const uintptr_t*>(p);
                if ((first == CacheMark(p) || first == PoolMark(p)) &&
                    IsSecondFree(*pCache, bin, p, pData + pool->uPageDataBytes, slot))
                    return;
#endif
                // A full bin first returns its older half, so n becomes the reduced count: a bin
                // of 32 drops to 16 and this element makes 17. Without the flush the store below
                // could run past the slot array.
                if (n >= BinLimit(bin)) n = FlushHalfBin(*pCache, bin);
#ifdef PROJECT_SANITIZE
                MEM_POISON(p, pool->uElementSize);
#else
                *static_cast<uintptr_t*>(p) = CacheMark(p);
#endif
                pCache->apItems[bin][n] = p;
                pCache->auCount[bin].store(n + 1, std::memory_order_relaxed);
                return;
            }
        }
    }
    FreeLocked(p);
}

// A set mask bit means the pool regards the element as in use, and that includes elements waiting
// in a cache. The bit therefore reveals only those back in the pool, and cached ones need the list
// search. The load is atomic because other threads may change neighbouring bits of the word under
// the lock, which is not held here.
bool CFMixAllocator::IsSecondFree(SThreadCache& cache, uint32_t bin, void* p, const uint8_t* pMask, size_t slot) {
    const uint32_t n = cache.auCount[bin].load(std::memory_order_relaxed);
    const uint32_t* mask = reinterpret_cast<const uint32_t*>(pMask);
    const bool bInPool = (__atomic_load_n(&mask[slot / 32], __ATOMIC_RELAXED) & (1u << (slot % 32))) == 0;
#ifdef PROJECT_SANITIZE
    if (bInPool) return true;
    for (uint32_t i = 0; i < n; ++i)
        if (cache.apItems[bin][i] == p) return true;
    return false;
#else
    // A live element may carry either mark by chance: only the cache's own list
    // or a clear mask bit tells.
    if (*static_cast<const uintptr_t*>(p) == CacheMark(p)) {
        for (uint32_t i = 0; i < n; ++i)
            if (cache.apItems[bin][i] == p) return true;
        return false;
    }
    return bInPool;
#endif
}

uint32_t CFMixAllocator::FlushHalfBin(SThreadCache& cache, uint32_t bin) {
    std::lock_guard<CSpinLock> guard(m_lock);
    FlushBin(cache, bin, cache.auCount[bin].load(std::memory_order_relaxed) / 2);
    return cache.auCount[bin].load(std::memory_order_relaxed);
}

// Resolves the owner in order of likelihood: reserve slot, page index, then the heaps. Nothing is
// done after Shutdown, when the pools have already released their pages.
void CFMixAllocator::FreeLocked(void* p) {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return;
    // Most pool pages are reserve slots, found by one division; the reserve
    // block holds nothing else, so a pointer into it that no taken slot's
    // data holds is no block of the program's.
    if (m_shared.reserve.Contains(p)) {
        if (auto* slot = static_cast<SBlockPage*>(m_shared.reserve.TakenSlotAt(p))) {
            if (slot->pOwner != nullptr) PoolFreeMarked(*slot->pOwner, p, slot);
        }
        return;
    }
    SBlockPage* page = m_shared.index.FindPage(p);
    if (page != nullptr && page->pOwner != nullptr && PoolFreeMarked(*page->pOwner, p, page)) return;
    if (m_heapB.Owns(p)) m_heapB.Free(p);
    else m_heapA.Free(p);
}

// Writes the mark before PoolFree, while the mask bit still shows the element in use. If the bit
// is already clear, the first word of the free element is left untouched.
bool CFMixAllocator::PoolFreeMarked(SBlockPool& pool, void* p, SBlockPage* page) {
#ifndef PROJECT_SANITIZE
    // While the caches are on, a free element back in its pool carries its mark
    // (a live element of the page, whole and in use, may take it).
    if (m_bCacheOn.load(std::memory_order_relaxed) && pool.PageHolds(page, p)) {
        const size_t offset = size_t(static_cast<uint8_t*>(p) - page->pData);
        const size_t slot = pool.SlotOf(offset);
        const uint32_t* mask = reinterpret_cast<const uint32_t*>(page->pData + pool.uPageDataBytes);
        if (slot < pool.uElementsPerPage && slot * pool.uElementSize == offset && (mask[slot / 32] >> (slot % 32)) & 1u)
            *static_cast<uintptr_t*>(p) = PoolMark(p);
    }
#endif
    return pool.PoolFree(p, page);
}

// Inverse of the bin layout set up in Init. The result kCacheBins means that the pool has no bin,
// so callers must compare before indexing.
uint32_t CFMixAllocator::BinOfPool(const SBlockPool* pool) const {
    if (pool >= m_aGeneral && pool < m_aGeneral + kClassCount) return uint32_t(pool - m_aGeneral);
    if (pool >= m_aScript && pool < m_aScript + kClassCount) return kClassCount + uint32_t(pool - m_aScript);
    if (pool >= m_aOverflow && pool < m_aOverflow + kFixedClassCount)
        return 2 * kClassCount + uint32_t(pool - m_aOverflow);
    if (pool == &m_aFixed[kFixed512]) return kCacheBins - 1;
    return kCacheBins;
}

// Builds the calling thread's cache, at most once while its holder has an owner: a cache of
// another allocator, an earlier failure or kCacheGone all give null. The memory comes straight
// from heap A under m_lock, which is released before m_cacheLock is taken for the list.
CFMixAllocator::SThreadCache* CFMixAllocator::MakeOwnCache() {
    SThreadCacheHolder& holder = t_cache;
    if (holder.pOwner != nullptr || !m_bPoolsReady) return nullptr;
    void* pMemory = nullptr;
    {
        std::lock_guard<CSpinLock> guard(m_lock);
        if (m_bShutdown) return nullptr;
        pMemory = m_heapA.Allocate(sizeof(SThreadCache), 8, E_ALLOC_SYS);
    }
    // A thread without a cache (no memory for one) takes the lock every time.
    holder.pOwner = this;
    t_cacheExit.Arm();
    if (pMemory == nullptr) return nullptr;
    SThreadCache* pCache = ::new (pMemory) SThreadCache();
    for (auto& count : pCache->auCount) count.store(0, std::memory_order_relaxed);
    pCache->pOwner = this;
    std::lock_guard<std::mutex> guard(m_cacheLock);
    pCache->pNext = m_pCaches;
    if (m_pCaches != nullptr) m_pCaches->pPrev = pCache;
    m_pCaches = pCache;
    holder.pCache = pCache;
    return pCache;
}

// Returns the n oldest elements of a bin to their pools; the caller holds m_lock. n is clamped to
// the count, so passing kCacheBinSlots empties the bin.
void CFMixAllocator::FlushBin(SThreadCache& cache, uint32_t bin, uint32_t n) {
    const uint32_t count = cache.auCount[bin].load(std::memory_order_relaxed);
    if (n > count) n = count;
    for (uint32_t i = 0; i < n; ++i) {
        void* p = cache.apItems[bin][i];
        uint8_t* pData = nullptr;
        SBlockPool* pool = FindPoolUnlocked(p, pData);
        // The page record sits kPageHeader bytes before the page's data, so the unlocked lookup
        // yields the page as well. When that lookup finds nothing, the page index is asked.
        SBlockPage* page = pool != nullptr ? reinterpret_cast<SBlockPage*>(pData - SBlockPool::kPageHeader) : nullptr;
        if (pool == nullptr) {
            page = m_shared.index.FindPage(p);
            pool = page != nullptr ? page->pOwner : nullptr;
        }
        if (pool == nullptr) continue;
#ifndef PROJECT_SANITIZE
        *static_cast<uintptr_t*>(p) = PoolMark(p);
#endif
        pool->PoolFree(p, page);
    }
    // Moves the survivors down so that the bin stays dense and in age order: with 5 elements and n
    // = 2, items 2 to 4 move to 0 to 2 and the count becomes 3.
    for (uint32_t i = n; i < count; ++i) cache.apItems[bin][i - n] = cache.apItems[bin][i];
    cache.auCount[bin].store(count - n, std::memory_order_relaxed);
}

// Unlinks the cache first, so that the statistics walks no longer reach it, then empties its bins
// and frees its memory. The two locks are taken one after the other, not nested. After Shutdown
// heap A is closed, so the memory is not handed back.
void CFMixAllocator::DetachThreadCache() {
    SThreadCacheHolder& holder = t_cache;
    if (holder.pOwner != this) return;
    SThreadCache* pCache = holder.pCache;
    holder = SThreadCacheHolder{};
    if (pCache == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(m_cacheLock);
        if (pCache->pOwner == this) {
            if (pCache->pPrev != nullptr) pCache->pPrev->pNext = pCache->pNext;
            else m_pCaches = pCache->pNext;
            if (pCache->pNext != nullptr) pCache->pNext->pPrev = pCache->pPrev;
        }
    }
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return;
    for (uint32_t bin = 0; bin < kCacheBins; ++bin) FlushBin(*pCache, bin, kCacheBinSlots);
    m_heapA.Free(pCache);
}

// Turning caching off drains the calling thread's cache alone. m_bCacheFast folds the setting and
// the shutdown state into one flag, so the fast paths test a single value.
void CFMixAllocator::EnableThreadCache(bool bEnable) {
    if (!bEnable) DrainThreadCache();
    m_bCacheOn.store(bEnable, std::memory_order_relaxed);
    m_bCacheFast.store(bEnable && !m_bShutdown.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// Empties the bins but keeps the cache attached for further use. It takes m_lock, so callers must
// not hold it.
void CFMixAllocator::DrainThreadCache() {
    SThreadCacheHolder& holder = t_cache;
    if (holder.pOwner != this || holder.pCache == nullptr) return;
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_bShutdown) return;
    for (uint32_t bin = 0; bin < kCacheBins; ++bin) FlushBin(*holder.pCache, bin, kCacheBinSlots);
}

// Counts cached elements over the listed caches. The reads are relaxed, so the sum is a snapshot
// that may be out of date while other threads allocate.
size_t CFMixAllocator::GetCachedElements(const SBlockPool& pool) {
    const uint32_t bin = BinOfPool(&pool);
    if (bin >= kCacheBins) return 0;
    std::lock_guard<std::mutex> guard(m_cacheLock);
    size_t n = 0;
    for (SThreadCache* pCache = m_pCaches; pCache != nullptr; pCache = pCache->pNext)
        n += pCache->auCount[bin].load(std::memory_order_relaxed);
    return n;
}

// Takes m_lock for the page index, so it must not be called with the lock held; GetBlockSize and
// Owns call it without.
SBlockPool* CFMixAllocator::FindPool(void* p) {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (!m_bPoolsReady || p == nullptr) return nullptr;
    SBlockPage* page = m_shared.index.FindPage(p);
    if (page == nullptr || page->pOwner == nullptr || !page->pOwner->PageHolds(page, p)) return nullptr;
    return page->pOwner;
}

size_t CFMixAllocator::GetBlockSize(void* p) {
    if (p == nullptr) return 0;
    // For a pool element this is the element size of its class, which may exceed the size that was
    // requested.
    if (SBlockPool* pool = FindPool(p)) return pool->uElementSize;
    if (m_heapB.Owns(p)) return m_heapB.GetBlockSize(p);
    return m_heapA.GetBlockSize(p);
}

bool CFMixAllocator::Owns(void* p) {
    if (p == nullptr) return false;
    if (FindPool(p) != nullptr) return true;
    return m_heapA.Owns(p) || m_heapB.Owns(p);
}

// These four figures cover heap A; blocks in heap B are not included.
size_t CFMixAllocator::GetFreeBytes() { return m_heapA.GetFreeBytes(); }
size_t CFMixAllocator::GetUsedBytes() { return m_heapA.GetUsedBytes(); }
size_t CFMixAllocator::GetFootprint() { return m_heapA.GetFootprint(); }
size_t CFMixAllocator::GetBlockCount() { return m_heapA.GetBlockCount(); }

void CFMixAllocator::Dump() {
    m_heapA.Dump();
    m_heapB.Dump();
}

// Until the matching PopTag, requests tagged E_ALLOC_CURRENT are booked under this tag.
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
    // Calls the unlocked PoolSlackBytes because m_lock is already held; GetPoolSlackBytes would
    // try to take it again.
    return tag == E_ALLOC_BLOCK_FREE ? PoolSlackBytes() : m_heapA.GetTagBytes(tag);
}

void CFMixAllocator::ResetTagStats() { m_heapA.ResetTagStats(); }

size_t CFMixAllocator::GetPoolSlackBytes() {
    std::lock_guard<CSpinLock> guard(m_lock);
    return PoolSlackBytes();
}

// The caller holds m_lock, and m_cacheLock is taken inside it. That fixes the order of the two
// locks: code holding m_cacheLock must not go on to take m_lock, or the two could deadlock.
size_t CFMixAllocator::PoolSlackBytes() {
    if (!m_bPoolsReady) return 0;
    size_t bytes = 0;
    for (uint32_t k = 0; k < kClassCount; ++k) {
        bytes += m_aGeneral[k].GetSlackBytes();
        bytes += m_aScript[k].GetSlackBytes();
    }
    for (const SBlockPool& fixed : m_aFixed) bytes += fixed.GetSlackBytes();
    // Elements in thread caches are free, though their pools count them.
    {
        std::lock_guard<std::mutex> guard(m_cacheLock);
        for (SThreadCache* pCache = m_pCaches; pCache != nullptr; pCache = pCache->pNext) {
            for (uint32_t k = 0; k < kClassCount; ++k) {
                bytes += pCache->auCount[k].load(std::memory_order_relaxed) * m_aGeneral[k].uElementSize;
                bytes += pCache->auCount[kClassCount + k].load(std::memory_order_relaxed) * m_aScript[k].uElementSize;
            }
            for (uint32_t k = 0; k < kFixedClassCount; ++k)
                bytes +=
                    pCache->auCount[2 * kClassCount + k].load(std::memory_order_relaxed) * m_aOverflow[k].uElementSize;
            bytes += pCache->auCount[kCacheBins - 1].load(std::memory_order_relaxed) * m_aFixed[kFixed512].uElementSize;
        }
    }
    return bytes + m_shared.reserve.GetFreeBytes();
}

// Drains first, because an element in the cache still counts as used in its pool and would keep
// its page from being empty. Caches of other threads are left as they are.
void CFMixAllocator::TrimPools() {
    DrainThreadCache();
    std::lock_guard<CSpinLock> guard(m_lock);
    if (!m_bPoolsReady || m_bShutdown) return;
    for (uint32_t k = 0; k < kClassCount; ++k) {
        m_aGeneral[k].TickPoolChain(kGeneralTrimStep);
        m_aScript[k].TickPoolChain(kScriptTrimStep);
    }
}

}  // namespace base::mem
