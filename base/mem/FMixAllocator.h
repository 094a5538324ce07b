// The global allocator: two first-fit heaps over one arena (heap A for
// everything, heap B, the last 1 MiB, for blackboards) and families of
// small-object pools whose pages come from heap A. One lock (a short spin
// lock: no entry point calls another under it) serialises every entry point;
// each heap takes its own lock inside it.
//
// Routing: size 0 gives null; blackboard requests try heap B first; requests
// of up to 256 bytes with the default alignment go to a size-class pool
// (script pools for the tag E_ALLOC_LUA), 257 to 512 bytes to the fixed
// 512-byte pool, everything else (and whatever a pool cannot serve) to heap A.
//
// Numbers that differ on this 64-bit platform, so that every block is at
// least 8-aligned (and 16 or more where asked):
// - size classes step by 8: 32 classes of 8, 16, ... 256 bytes (64 classes of
//   4 ... 256 before); class k holds 8 x (k + 1) bytes, a request of n bytes
//   uses class (n - 1) / 8, so 5 bytes -> 8, 9 bytes -> 16, 300 -> the
//   512-byte pool, 513 -> heap A;
// - the fixed 256 KiB general pools cover the classes 8, 16, 24 and 32 (four
//   classes and four overflow pools; seven of each before);
// - any alignment up to 8 counts as the default (4) and is pooled; a larger
//   alignment goes to heap A, whose block then holds the size rounded up to 8
//   plus the alignment (12 bytes at alignment 16: 32, not 28);
// - a blackboard request keeps an alignment above 8 in heap B (it was always
//   served at 4, which would break the 16-byte promise);
// - heap block sizes round up to 8 and pool element sizes to 8; the page
//   header is 72 bytes (36 before), so a page is page data + mask + 72 bytes
//   and 12-byte elements lay out as 16-byte ones (see SBlockPool.h);
// - unchanged: heap A 156,762,112 bytes and heap B 1,048,576 (the arena is
//   64-aligned), 20,000 block records, 1,300 reserve slots of 8,704 bytes
//   (every 8 KiB page, at most 8,392 bytes, still fits one), the 50 MiB page
//   budget, 8,192 index entries.
//
// Also mended: Free after Shutdown does nothing and Allocate gives null; a
// second free of a pool element is detected by its mask bit and ignored.
//
// Per-thread caches (EnableThreadCache; the global allocator has them): each
// thread keeps up to 256 free elements (32 KiB) of every size-class pool
// (general, script, overflow and the 512-byte pool) and serves them, and takes
// frees of pool elements, without the lock; it goes to the pools under the
// lock for half a bin at a time. A cache lives in heap A. Cached elements stay counted in their pools, so pages never
// move under a cache; the slack figures add the cached elements of every thread back, TrimPools first returns the
// calling thread's cache, a thread's cache goes back when the thread ends. A second free of a cached element is found
// (a mark in the free element, or in the sanitizer build a search of the
// thread's bin) and ignored; one of an element back in its pool by its mask
// bit, read when the element carries the pool's mark (always in the sanitizer build).
// The common cases (an element from the thread's bin, an unmarked element into
// a bin with room) are inline and make no call; an element handed out keeps its
// mark until its user writes over it, so a free that still finds it searches the bin.
//
// In the sanitizer build the free parts of the arena (free heap blocks, free
// pool slots, free reserve slots) are poisoned for AddressSanitizer, and the
// global allocator itself is malloc-backed (see MallocAllocator.h) so that the
// sanitizer's red zones catch every overflow of program code.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/mem/FrameAllocator.h"
#include "base/mem/IAllocator.h"
#include "base/mem/Poison.h"
#include "base/mem/SBlockPool.h"
#include "base/mem/SPoolShared.h"
#include "base/mem/SpinLock.h"

namespace base::mem {

class CFMixAllocator final : public IAllocator {
public:
    static constexpr size_t kArenaBytes = 157810688;  // 150.5 MiB
    static constexpr size_t kHeapBBytes = 1048576;
    static constexpr uint32_t kClassStep = 8;
    static constexpr uint32_t kClassCount = 32;
    static constexpr size_t kLargestClass = kClassStep * kClassCount;  // 256
    static constexpr uint32_t kFixedClassCount = 4;                    // 8 to 32 bytes
    static constexpr size_t kFixedClassPageBytes = 262144;
    static constexpr size_t kFixedPoolPageBytes = 2097152;
    static constexpr size_t kPagedPoolPageBytes = 8192;
    static constexpr uint32_t kFixedPoolCount = 3;
    static constexpr float kGeneralTrimStep = 10000000.0f;
    static constexpr float kScriptTrimStep = 999999.875f;
    // Thread-cache bins: general classes, script classes, overflow pools, the 512-byte pool.
    static constexpr uint32_t kCacheBins = 2 * kClassCount + kFixedClassCount + 1;
    // A bin holds up to 256 elements and 32 KiB (at least 32 elements); half goes back at once.
    static constexpr uint32_t kCacheBinSlots = 256;
    static constexpr size_t kCacheBinBytes = 32768;
    // The largest request a pool serves (the fixed 512-byte pool).
    static constexpr size_t kLargestPooled = 512;

    // A thread's free elements, one bin per cached pool. Only its thread touches
    // the bins; the counts are atomics (plain loads and stores) so that the slack
    // figures can add them up from another thread.
    struct SThreadCache {
        CFMixAllocator* pOwner = nullptr;
        SThreadCache* pNext = nullptr;
        SThreadCache* pPrev = nullptr;
        std::atomic<uint32_t> auCount[kCacheBins];
        void* apItems[kCacheBins][kCacheBinSlots];
    };

    // Heap A over the arena but its last 1 MiB, heap B over that; pools empty.
    // bArenaZeroed: the arena is zero-filled and untouched (the static arena),
    // so pool pages carved from it for the first time need no clearing.
    CFMixAllocator(void* arena, size_t bytes, bool bArenaZeroed = false);
    // Detaches every thread cache (their threads must have ended or stopped using it).
    ~CFMixAllocator() override;

    CFMixAllocator(const CFMixAllocator&) = delete;
    CFMixAllocator& operator=(const CFMixAllocator&) = delete;

    // Builds the pools and the page reserve from heap A; a second call does nothing.
    void Init() override;
    // Releases the size-class pages and the reserve and closes both heaps.
    void Shutdown() override;
    // Routes a request to heap B, a pool or heap A; null when exhausted, size 0 or
    // shut down. A pooled request that the thread's cache holds an element for is
    // served inline, so that the global allocator's callers reach it without a call.
    void* Allocate(size_t size, uint32_t alignment, uint32_t tag) override {
        if (m_bCacheFast.load(std::memory_order_relaxed) && size - 1 < kLargestClass &&
            alignment <= CFrameAllocator::kGranule && tag != E_ALLOC_CURRENT && tag != E_ALLOC_BLACKBOARD) {
            const SThreadCacheHolder& holder = t_cache;
            SThreadCache* pCache = holder.pCache;
            if (holder.pOwner == this && pCache != nullptr) {
                const uint32_t k = uint32_t((size - 1) / kClassStep);
                const uint32_t bin = tag == E_ALLOC_LUA ? kClassCount + k : k;
                const uint32_t n = pCache->auCount[bin].load(std::memory_order_relaxed);
                if (n != 0) {
                    // The element keeps its cache mark until its user writes over it; a
                    // free that finds the mark still there looks in the bin first.
                    void* p = pCache->apItems[bin][n - 1];
                    pCache->auCount[bin].store(n - 1, std::memory_order_relaxed);
                    MEM_UNPOISON(p, m_auBinElementSize[bin]);
                    return p;
                }
            }
        }
        return AllocateSlow(size, alignment, tag);
    }
    // Allocate with tag E_ALLOC_CURRENT.
    void* Allocate(size_t size, uint32_t alignment) override;
    // Frees a pool element or a heap block; anything else is ignored. A pool
    // element goes to the thread's cache inline (as Allocate) when its bin has
    // room and the element carries no mark of a free one.
    void Free(void* p) override {
#ifndef PROJECT_SANITIZE
        if (p != nullptr && m_bCacheFast.load(std::memory_order_relaxed)) {
            uint8_t* pData = nullptr;
            const SBlockPool* pool = FindPageUnlocked(p, pData);
            const SThreadCacheHolder& holder = t_cache;
            SThreadCache* pCache = holder.pCache;
            if (pool != nullptr && holder.pOwner == this && pCache != nullptr && pool->uCacheBin < kCacheBins) {
                const uint32_t bin = pool->uCacheBin;
                // Below the page's data the offset wraps to a huge value, which no
                // slot below the page's count matches.
                const size_t offset = uintptr_t(p) - uintptr_t(pData);
                const size_t slot = pool->SlotOf(offset);
                const uint32_t n = pCache->auCount[bin].load(std::memory_order_relaxed);
                const uintptr_t first = *static_cast<const uintptr_t*>(p);
                if (slot < pool->uElementsPerPage && slot * pool->uElementSize == offset && n < BinLimit(bin) &&
                    first != CacheMark(p) && first != PoolMark(p)) {
                    *static_cast<uintptr_t*>(p) = CacheMark(p);
                    pCache->apItems[bin][n] = p;
                    pCache->auCount[bin].store(n + 1, std::memory_order_relaxed);
                    return;
                }
            }
        }
#endif
        FreeSlow(p);
    }
    // Element size of a pool pointer, else the heap block size (0 when unknown).
    size_t GetBlockSize(void* p) override;
    // True for a pool element or a heap block handed out at p.
    bool Owns(void* p) override;
    // Heap A's free bytes.
    size_t GetFreeBytes() override;
    // Heap A's used bytes.
    size_t GetUsedBytes() override;
    // Heap A's footprint.
    size_t GetFootprint() override;
    // Heap A's blocks in use.
    size_t GetBlockCount() override;
    // Always 0.
    size_t GetAuxValue() override { return 0; }
    // Heap A's dump, then heap B's.
    void Dump() override;
    // Pushes a tag on heap A's tag stack.
    void PushTag(uint32_t tag) override;
    // Pops heap A's tag stack.
    void PopTag() override;
    // Heap A's per-tag count.
    size_t GetTagCount(uint32_t tag) override;
    // Unused pool bytes for E_ALLOC_BLOCK_FREE, else heap A's per-tag bytes.
    size_t GetTagBytes(uint32_t tag) override;
    // Heap A's ResetTagStats.
    void ResetTagStats() override;
    // Always false.
    bool GetAuxFlag() override { return false; }

    // Releases every empty page of every releasable size-class pool.
    void TrimPools();
    // The size-class pool for a request (script pools for E_ALLOC_LUA); null above 256 bytes or before Init.
    SBlockPool* SelectSizeClass(size_t size, uint32_t tag);
    // The pool whose page holds p, or null.
    SBlockPool* FindPool(void* p);
    // Unused element bytes of all pools (cached elements included) plus the free reserve bytes.
    size_t GetPoolSlackBytes();

    // Switches the per-thread caches on or off (off: the calling thread's cache is returned).
    void EnableThreadCache(bool bEnable);
    bool IsThreadCacheOn() const { return m_bCacheOn.load(std::memory_order_relaxed); }
    // Returns the calling thread's cached elements to their pools.
    void DrainThreadCache();
    // Elements of the pool held in thread caches, over all threads.
    size_t GetCachedElements(const SBlockPool& pool);
    // Returns the calling thread's cache and forgets it (also when the thread ends).
    void DetachThreadCache();
    // The thread's exit hook: its cache goes back to the allocator it serves, and
    // the thread's later calls take the lock.
    static void EndThreadCache();

    // Heap A.
    CFrameAllocator& GetHeapA() { return m_heapA; }
    // Heap B.
    CFrameAllocator& GetHeapB() { return m_heapB; }
    // The general pool of class k.
    SBlockPool& GetGeneralPool(uint32_t k) { return m_aGeneral[k]; }
    // The script pool of class k.
    SBlockPool& GetScriptPool(uint32_t k) { return m_aScript[k]; }
    // The overflow pool behind fixed class k.
    SBlockPool& GetOverflowPool(uint32_t k) { return m_aOverflow[k]; }
    // The fixed 160-, 256- or 512-byte pool (0, 1, 2).
    SBlockPool& GetFixedPool(uint32_t i) { return m_aFixed[i]; }
    // Page index, reserve and budget of the pools.
    SPoolShared& GetPoolShared() { return m_shared; }
    // True once Init has built the pools.
    bool ArePoolsReady() const { return m_bPoolsReady; }

private:
    // The calling thread's cache and the allocator it serves (a plain record, so
    // that reaching it costs no guard; MakeOwnCache arms the thread's exit hook).
    struct SThreadCacheHolder {
        SThreadCache* pCache;
        CFMixAllocator* pOwner;
    };
    static inline constinit thread_local SThreadCacheHolder t_cache{nullptr, nullptr};

    // The marks a free element carries in its first word while the thread caches
    // are on: held by a cache, or given back to its pool.
    static uintptr_t CacheMark(const void* p) {
        return reinterpret_cast<uintptr_t>(p) ^ uintptr_t { 0x9E3779B97F4A7C15ull };
    }
    static uintptr_t PoolMark(const void* p) {
        return reinterpret_cast<uintptr_t>(p) ^ uintptr_t { 0x7F4A7C159E3779B9ull };
    }

    // GetPoolSlackBytes with the lock held.
    size_t PoolSlackBytes();
    // Allocate and Free beyond their inline cases: the thread's cache made, its
    // other bin, a second free, a full bin, or the pools and heaps under the lock.
    [[gnu::noinline]] void* AllocateSlow(size_t size, uint32_t alignment, uint32_t tag);
    [[gnu::noinline]] void FreeSlow(void* p);
    // The locked paths.
    [[gnu::noinline]] void* AllocateLocked(size_t size, uint32_t alignment, uint32_t tag, SThreadCache* pCache);
    [[gnu::noinline]] void FreeLocked(void* p);
    // Whether a pool element handed to Free is free already: in this thread's
    // bin, or back in its pool (its mask bit clear).
    [[gnu::noinline]] bool IsSecondFree(SThreadCache& cache, uint32_t bin, void* p, const uint8_t* pMask, size_t slot);
    // A full bin's older half back to the pools, under the lock; the bin's count after.
    [[gnu::noinline]] uint32_t FlushHalfBin(SThreadCache& cache, uint32_t bin);
    // PoolFree, marking the element as back in its pool while the caches are on.
    bool PoolFreeMarked(SBlockPool& pool, void* p, SBlockPage* page);
    // Bin of a cached pool, or kCacheBins.
    uint32_t BinOfPool(const SBlockPool* pool) const;
    // The pool and page of a pool element found without the lock (the page of a
    // live element stays put), or null.
    SBlockPool* FindPoolUnlocked(void* p, uint8_t*& pData) const {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        const size_t slot = m_shared.reserve.SlotAt(p);
        if (slot < CPageReserve::kSlots) {
            // The slot's pool from the reserve's table; the data follows the page header.
            auto* pool = static_cast<SBlockPool*>(m_shared.reserve.OwnerOfSlot(slot));
            if (pool == nullptr) return nullptr;
            uint8_t* data = m_shared.reserve.GetBase() + slot * CPageReserve::kSlotBytes + SBlockPool::kPageHeader;
            if (b < data || b >= data + pool->uPageDataBytes) return nullptr;
            pData = data;
            return pool;
        }
        for (const SFixedPage& fixed : m_aFixedPages) {
            if (fixed.pData != nullptr && b >= fixed.pData && b < fixed.pData + fixed.pPool->uPageDataBytes) {
                pData = fixed.pData;
                return fixed.pPool;
            }
        }
        return nullptr;
    }
    // The pool of a page that may hold p, and the page's data, found without the
    // lock; the caller checks p against the page's elements.
    SBlockPool* FindPageUnlocked(void* p, uint8_t*& pData) const {
        const size_t slot = m_shared.reserve.SlotAt(p);
        if (slot < CPageReserve::kSlots) {
            pData = m_shared.reserve.GetBase() + slot * CPageReserve::kSlotBytes + SBlockPool::kPageHeader;
            return static_cast<SBlockPool*>(m_shared.reserve.OwnerOfSlot(slot));
        }
        return FindPoolUnlocked(p, pData);
    }
    // The calling thread's cache, registered with this allocator; null when it serves another.
    SThreadCache* OwnCache() {
        SThreadCacheHolder& holder = t_cache;
        if (holder.pOwner == this) return holder.pCache;
        return MakeOwnCache();
    }
    [[gnu::noinline]] SThreadCache* MakeOwnCache();
    // With the lock held: the oldest n elements of a bin back to their pool.
    void FlushBin(SThreadCache& cache, uint32_t bin, uint32_t n);
    // Elements a bin holds at most.
    uint32_t BinLimit(uint32_t bin) const { return m_auBinLimit[bin]; }

    CFrameAllocator m_heapA;
    CFrameAllocator m_heapB;
    SBlockPool m_aFixed[kFixedPoolCount];
    CSpinLock m_lock;
    SBlockPool m_aGeneral[kClassCount];
    SBlockPool m_aScript[kClassCount];
    SBlockPool m_aOverflow[kFixedClassCount];
    SPoolShared m_shared;
    uint32_t* m_pReserveFlags = nullptr;
    uint8_t* m_pReserveBlock = nullptr;
    bool m_bPoolsReady = false;
    std::atomic<bool> m_bShutdown{false};
    std::atomic<bool> m_bCacheOn{false};
    std::atomic<bool> m_bCacheFast{false};  // the caches are on and the allocator is not shut down
    // The data range of each pool's one page that never moves (the fixed class
    // pages and the 512-byte pool), for frees without the lock.
    struct SFixedPage {
        SBlockPool* pPool = nullptr;
        uint8_t* pData = nullptr;
    };
    SFixedPage m_aFixedPages[kFixedClassCount + 1];
    uint32_t m_auBinLimit[kCacheBins] = {};
    uint32_t m_auBinElementSize[kCacheBins] = {};
    // Registered thread caches.
    std::mutex m_cacheLock;
    SThreadCache* m_pCaches = nullptr;
};

}  // namespace base::mem
