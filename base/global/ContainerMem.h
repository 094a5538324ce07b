// Allocation helpers shared by the containers: a container carries an
// allocator of its own, or none to use the global allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "base/mem/Memory.h"

namespace base::global::detail {

// Allocates from the given allocator, or the global one when none is given.
inline void* AllocFrom(mem::IAllocator* pAllocator, size_t size, uint32_t alignment, uint32_t tag) {
    return pAllocator ? pAllocator->Allocate(size, alignment, tag) : mem::MemAlloc(size, alignment, tag);
}

// Frees to the given allocator, or the global one when none is given.
inline void FreeTo(mem::IAllocator* pAllocator, void* p) {
    if (p != nullptr) mem::MemFreeWith(pAllocator, p);
}

// Allocates and constructs one object; null when the allocator is exhausted.
template <class T, class... Args>
T* NewFrom(mem::IAllocator* pAllocator, uint32_t tag, Args&&... args) {
    void* p = AllocFrom(pAllocator, sizeof(T), mem::AlignFor<T>(), tag);
    if (p == nullptr) return nullptr;
    return ::new (p) T(std::forward<Args>(args)...);
}

// Destroys and frees an object made by NewFrom with the same allocator.
template <class T>
void DeleteFrom(mem::IAllocator* pAllocator, T* p) {
    if (p == nullptr) return;
    p->~T();
    FreeTo(pAllocator, p);
}

}  // namespace base::global::detail
