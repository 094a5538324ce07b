// Malloc-backed global allocator of the sanitizer build.
#include "base/mem/MallocAllocator.h"

#include <cstdlib>

namespace base::mem {

// The flag is set once and nothing resets it, so a second call returns early. Clearing the map
// makes GetBlockSize and Owns treat old pointers as unknown.
void CMallocAllocator::Shutdown() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_bShutdown) return;
    m_bShutdown = true;
    for (auto& block : m_blocks) std::free(block.first);
    m_blocks.clear();
    m_uUsedBytes = 0;
}

void* CMallocAllocator::Allocate(size_t size, uint32_t alignment, uint32_t) {
    if (size == 0) return nullptr;
    if (alignment == 0) alignment = 4;
    if ((alignment & (alignment - 1)) != 0) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Subtracting, instead of adding size to the used bytes, keeps a huge size from wrapping past
    // the limit. Used bytes stay at or below the limit, so the difference cannot underflow: with a
    // limit of 100 and 90 used, 10 passes and 11 gives null.
    if (m_bShutdown || size > m_uLimitBytes - m_uUsedBytes) return nullptr;
    void* p = nullptr;
    // posix_memalign demands a multiple of the pointer size, which an alignment of 4 is not;
    // powers of two from 32 up always are.
    if (alignment <= 16) {
        p = std::malloc(size);
    } else if (posix_memalign(&p, alignment, size) != 0) {
        p = nullptr;
    }
    if (p == nullptr) return nullptr;
    m_blocks.emplace(p, size);
    m_uUsedBytes += size;
    return p;
}

void* CMallocAllocator::Allocate(size_t size, uint32_t alignment) { return Allocate(size, alignment, E_ALLOC_CURRENT); }

void CMallocAllocator::Free(void* p) {
    if (p == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_bShutdown) return;
    // The lookup must come before std::free, which is undefined for a foreign or already freed
    // pointer; a second free finds no entry here.
    auto it = m_blocks.find(p);
    if (it == m_blocks.end()) return;
    m_uUsedBytes -= it->second;
    m_blocks.erase(it);
    std::free(p);
}

size_t CMallocAllocator::GetBlockSize(void* p) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_blocks.find(p);
    return it == m_blocks.end() ? 0 : it->second;
}

bool CMallocAllocator::Owns(void* p) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_blocks.find(p) != m_blocks.end();
}

size_t CMallocAllocator::GetUsedBytes() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uUsedBytes;
}

size_t CMallocAllocator::GetFreeBytes() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_uLimitBytes - m_uUsedBytes;
}

size_t CMallocAllocator::GetBlockCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_blocks.size();
}

}  // namespace base::mem
