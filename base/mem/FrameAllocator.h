// First-fit block heap over one fixed address range: blocks form a doubly
// linked list in address order, free neighbours merge on Free. Two tags
// (textures, pack images) are served from the top of the range. All block
// records live in a fixed pool of 20,000, so the heap never allocates for
// its own bookkeeping. Allocation walks the block list (linear in blocks,
// from the lowest free block);
// a fixed hash table from user pointer to used block makes Free, GetBlockSize
// and Owns constant time.
//
// 64-bit: the range start is rounded up to 16 and its end down to 8; sizes
// are rounded up to a multiple of 8 (not 4), so every block is 8-aligned.
// Alignments up to 8 are the default and add nothing to the size; a larger
// alignment (a power of two) is added to the size as before. A non-power-of-two
// alignment gives null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/mem/IAllocator.h"
#include "base/mem/StructPool.h"

namespace base::mem {

class CFrameAllocator final : public IAllocator {
public:
    // One block of the range, free or used.
    struct TBlock {
        uint32_t uSerial;  // counter shared by all heaps
        uint32_t eTag;     // tag of the allocation
        TBlock* pNext;     // next block in address order
        TBlock* pPrev;     // previous block in address order
        uintptr_t uStart;  // block start address
        size_t uSize;      // block size in bytes
        uint8_t bUsed;     // in use
        uintptr_t uUser;   // aligned address handed out while in use
    };

    static constexpr uint32_t kMaxBlocks = 20000;
    static constexpr uint32_t kTagStackDepth = 8;
    static constexpr size_t kGranule = 8;

    // A heap over [start, end); the whole range is one free block.
    CFrameAllocator(void* start, void* end);
    // Lets the sanitizer reach the range again.
    ~CFrameAllocator() override;

    CFrameAllocator(const CFrameAllocator&) = delete;
    CFrameAllocator& operator=(const CFrameAllocator&) = delete;

    // Does nothing: the heap is ready once constructed.
    void Init() override {}
    // Closes the heap; later calls allocate nothing and free nothing.
    void Shutdown() override;
    // First-fit allocation (from the top for textures and pack images).
    void* Allocate(size_t size, uint32_t alignment, uint32_t tag) override;
    // Allocate with tag E_ALLOC_CURRENT.
    void* Allocate(size_t size, uint32_t alignment) override;
    // Allocate, and tells whether the block's bytes are known to be zero: the
    // heap was built over zeroed memory and no block ever handed out overlapped it.
    void* AllocateFresh(size_t size, uint32_t alignment, uint32_t tag, bool& bZeroed);
    // Declares the whole range zero-filled (a static arena never touched before).
    void SetRangeZeroed() { m_bRangeZeroed = true; }
    // Frees the used block handed out at p, merging free neighbours.
    void Free(void* p) override;
    // Size of the used block handed out at p (rounded size plus alignment).
    size_t GetBlockSize(void* p) override;
    // True when a used block was handed out at exactly p.
    bool Owns(void* p) override;
    // Bytes in free blocks.
    size_t GetFreeBytes() override;
    // Bytes in used blocks.
    size_t GetUsedBytes() override;
    // Managed bytes plus the heap object itself.
    size_t GetFootprint() override;
    // Number of blocks in use.
    size_t GetBlockCount() override;
    // Always 0.
    size_t GetAuxValue() override { return 0; }
    // Lists the blocks; there is no debug log in this build, so nothing is written.
    void Dump() override;
    // Pushes a tag; at the top of the stack it replaces the top entry.
    void PushTag(uint32_t tag) override;
    // Drops the top tag; at the bottom it changes nothing.
    void PopTag() override;
    // Per-tag counter (nothing adds to it).
    size_t GetTagCount(uint32_t tag) override;
    // Per-tag byte counter (nothing adds to it).
    size_t GetTagBytes(uint32_t tag) override;
    // Zeroes the per-tag counters.
    void ResetTagStats() override;
    // Always false.
    bool GetAuxFlag() override { return false; }

    // The tag on top of the tag stack.
    uint32_t GetTopTag();
    // Index of the top of the tag stack (0 to 7).
    uint32_t GetTagStackIndex();
    // Tag of the used block handed out at p (E_ALLOC_BLOCK_FREE when none).
    uint32_t GetBlockTag(void* p);
    // Block records still free in the record pool.
    uint32_t GetFreeRecordCount();
    // Highest number of blocks in use so far.
    uint32_t GetPeakBlockCount();
    // First address of the managed range.
    uintptr_t GetRangeStart() const { return m_uStart; }
    // End of the managed range.
    uintptr_t GetRangeEnd() const { return m_uEnd; }

private:
    static constexpr uint32_t kHashSlots = 32768;  // power of two above kMaxBlocks

    static uint32_t HashSlot(uintptr_t user) { return uint32_t(((user >> 3) * 0x9E3779B97F4A7C15ull) >> (64 - 15)); }
    void HashInsert(TBlock* b);
    void HashRemove(TBlock* b);
    TBlock* FindUsed(uintptr_t user) const;
    TBlock* NewRecord();
    uint32_t ResolveTag(uint32_t tag) const;

    uintptr_t m_uStart;
    uintptr_t m_uEnd;
    size_t m_uFreeBytes;
    size_t m_uManagedBytes;
    size_t m_uFootprint;
    uint32_t m_uBlocksInUse = 0;
    base::global::CStructPool<TBlock, kMaxBlocks> m_records;
    TBlock* m_pFirst = nullptr;
    TBlock* m_pLast = nullptr;
    TBlock* m_pLowFree = nullptr;  // no free block lies below this one
    uint32_t m_aTagStats[E_ALLOC_TAG_COUNT][2] = {};
    uint32_t m_aTagStack[kTagStackDepth];
    uint32_t m_uTagTop = 0;
    uint32_t m_uPeakBlocks = 0;
    bool m_bShutdown = false;
    bool m_bRangeZeroed = false;  // the range was zero when the heap took it
    bool m_bLastFresh = false;    // the last block handed out was zero memory
    uintptr_t m_uLowMark = 0;     // blocks from the bottom never reached past this
    uintptr_t m_uHighMark = 0;    // blocks from the top never reached below this
    std::recursive_mutex m_lock;
    TBlock* m_aUsed[kHashSlots] = {};
};

}  // namespace base::mem
