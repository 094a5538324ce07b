// Allocator interfaces: the root with its virtual destructor and the full
// operation set that the global allocator and the block heaps implement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/mem/AllocTag.h"

namespace base::mem {

class I_MEMORY_ALLOCATOR {
public:
    virtual ~I_MEMORY_ALLOCATOR() = default;
};

class IAllocator : public I_MEMORY_ALLOCATOR {
public:
    // Builds internal state; a second call does nothing.
    virtual void Init() = 0;
    // Releases everything; later frees are ignored.
    virtual void Shutdown() = 0;
    // Allocates size bytes; alignment 0 means 4. Null when exhausted or size is 0.
    virtual void* Allocate(size_t size, uint32_t alignment, uint32_t tag) = 0;
    // Allocate with tag E_ALLOC_CURRENT.
    virtual void* Allocate(size_t size, uint32_t alignment) = 0;
    // Frees a block; null and unknown pointers are ignored.
    virtual void Free(void* p) = 0;
    // Usable size of the block at p (0 for null or unknown).
    virtual size_t GetBlockSize(void* p) = 0;
    // True when p is a block (or pool element) of this allocator.
    virtual bool Owns(void* p) = 0;
    virtual size_t GetFreeBytes() = 0;
    virtual size_t GetUsedBytes() = 0;
    virtual size_t GetFootprint() = 0;
    virtual size_t GetBlockCount() = 0;
    virtual size_t GetAuxValue() = 0;
    // Writes a listing of blocks to the debug log.
    virtual void Dump() = 0;
    virtual void PushTag(uint32_t tag) = 0;
    virtual void PopTag() = 0;
    virtual size_t GetTagCount(uint32_t tag) = 0;
    virtual size_t GetTagBytes(uint32_t tag) = 0;
    virtual void ResetTagStats() = 0;
    virtual bool GetAuxFlag() = 0;
};

}  // namespace base::mem
