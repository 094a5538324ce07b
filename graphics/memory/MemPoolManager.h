// CMemPoolManager: short-lived private copies of buffer data for the device
// layer. 2,048 blocks of 2,048 bytes carved from one 4 MiB scratch area, handed
// out first-fit; larger requests, and small ones while every block is taken,
// come from the global allocator. The scratch area is allocated on the first
// Allocate and lives until the manager is destroyed.
#pragma once

#include <cstdint>
#include <mutex>

#include "base/global/ISingleton.h"
#include "base/global/RntVector.h"

namespace qvapi::core {

class CMemPoolManager : public base::global::ISingleton<CMemPoolManager> {
public:
    // One block of the scratch area.
    struct TMemPool {
        uint32_t uSize;
        uint8_t* pStart;
        uint8_t bInUse;
    };

    static constexpr uint32_t kBlockSize = 2048;
    static constexpr uint32_t kBlockCount = 2048;
    static constexpr uint32_t kScratchSize = kBlockSize * kBlockCount;

    CMemPoolManager();
    virtual ~CMemPoolManager();
    CMemPoolManager(const CMemPoolManager&) = delete;
    CMemPoolManager& operator=(const CMemPoolManager&) = delete;

    // A block of at least uSize bytes; takes the pool lock itself. Null only
    // when the global allocator is exhausted too.
    void* Allocate(uint32_t uSize);
    // Gives a pointer back; the caller holds the pool lock (GetLock). A block
    // is marked free, any other pointer goes back to the global allocator.
    void Free(void* p);
    // Free under the pool lock.
    void FreeLocked(void* p);

    // The memory-pool lock (a recursive mutex, so Free may run under it).
    std::recursive_mutex& GetLock() { return m_lock; }
    // True when p is the start of one of the blocks.
    bool IsBlock(const void* p) const;
    // Blocks handed out and not yet freed.
    uint32_t GetUsedBlockCount() const;
    // The scratch area, null before the first Allocate.
    const uint8_t* GetScratchArea() const { return m_pScratch; }

private:
    bool Init();
    // Index of the block that starts at p, or -1.
    int32_t FindBlock(const void* p) const;

    base::global::CRntVector<TMemPool> m_pools;
    uint8_t* m_pScratch = nullptr;
    std::recursive_mutex m_lock;
};

}  // namespace qvapi::core
