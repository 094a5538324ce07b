// The global allocator of the sanitizer build: every block is its own
// malloc'd block, so AddressSanitizer's red zones and quarantine catch
// overflows and use after free in every caller. Blocks are tracked, so that
// unknown pointers and second frees are ignored as the arena allocator
// ignores them, and block sizes are the sizes asked for. The bytes of live
// blocks are held to the arena's size, so running out of memory gives null
// here as it does in the normal build. Tags, pools and statistics are not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "base/mem/FMixAllocator.h"
#include "base/mem/IAllocator.h"

namespace base::mem {

class CMallocAllocator final : public IAllocator {
public:
    // Bytes that live blocks may hold together: the arena's size.
    static constexpr size_t kDefaultLimitBytes = CFMixAllocator::kArenaBytes;

    CMallocAllocator() = default;
    // An allocator whose live blocks hold at most uLimitBytes together.
    explicit CMallocAllocator(size_t uLimitBytes) : m_uLimitBytes(uLimitBytes) {}
    ~CMallocAllocator() override = default;

    // Does nothing.
    void Init() override {}
    // Frees every live block; later calls allocate nothing and free nothing.
    void Shutdown() override;
    // A malloc'd block of size bytes (alignment up to 8 is the default; 16 at
    // least); null when the live blocks would pass the limit.
    void* Allocate(size_t size, uint32_t alignment, uint32_t tag) override;
    // Allocate with tag E_ALLOC_CURRENT.
    void* Allocate(size_t size, uint32_t alignment) override;
    // Frees a block of this allocator; anything else is ignored.
    void Free(void* p) override;
    // The size asked for (0 when unknown).
    size_t GetBlockSize(void* p) override;
    // True for a live block of this allocator.
    bool Owns(void* p) override;
    // Bytes left below the limit.
    size_t GetFreeBytes() override;
    // Bytes asked for by live blocks.
    size_t GetUsedBytes() override;
    // Bytes asked for by live blocks.
    size_t GetFootprint() override { return GetUsedBytes(); }
    // Number of live blocks.
    size_t GetBlockCount() override;
    // Always 0.
    size_t GetAuxValue() override { return 0; }
    // Nothing to list.
    void Dump() override {}
    // Tags are not kept.
    void PushTag(uint32_t) override {}
    // Tags are not kept.
    void PopTag() override {}
    // Tags are not kept.
    size_t GetTagCount(uint32_t) override { return 0; }
    // Tags are not kept.
    size_t GetTagBytes(uint32_t) override { return 0; }
    // Tags are not kept.
    void ResetTagStats() override {}
    // Always false.
    bool GetAuxFlag() override { return false; }

private:
    std::recursive_mutex m_lock;
    std::unordered_map<void*, size_t> m_blocks;
    size_t m_uUsedBytes = 0;
    size_t m_uLimitBytes = kDefaultLimitBytes;
    bool m_bShutdown = false;
};

}  // namespace base::mem
