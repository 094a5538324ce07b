// The global allocator's entry points and the helpers every class uses to
// allocate and free objects and arrays with a memory tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "base/mem/AllocTag.h"
#include "base/mem/IAllocator.h"

namespace base::mem {

// The global allocator; null until installed and again after shut-down.
extern IAllocator* g_pGlobalAllocator;

// Constructs and initialises the global allocator; a second call does nothing.
void InstallGlobalAllocator();
// The global allocator, installed on first use (static initialisers allocate before main).
IAllocator* GetGlobalAllocator();
// Shuts the global allocator down and clears the pointer; later frees do nothing.
void ShutdownGlobalAllocator();

// Allocates through the global allocator (alignment 0 means 4).
void* MemAlloc(size_t size, uint32_t alignment, uint32_t tag);
// Frees through the global allocator.
void MemFree(void* p);
// Frees through the given allocator, or the global one when none is given.
void MemFreeWith(IAllocator* allocator, void* p);
// Frees only while a global allocator is installed.
void MemFreeChecked(void* p);
// The script engine's free hook: ignores null.
void LuaMemFree(void* p);
// The script engine's resize hook: size 0 frees; blocks never shrink.
void* LuaMemRealloc(void* p, size_t newSize);
// LuaMemRealloc through the given allocator (the global one when none is given).
void* LuaMemReallocWith(IAllocator* allocator, void* p, size_t newSize);
// Releases idle pool pages; called once a frame.
void TrimPools();

// Alignment to request for a type: 4 (the pooled default, blocks are at least
// 8-aligned) unless the type needs more.
template <class T>
constexpr uint32_t AlignFor() {
    return alignof(T) > 8 ? static_cast<uint32_t>(alignof(T)) : 4u;
}

// Allocates and constructs one object with the given tag; null when exhausted.
template <class T, class... Args>
T* New(uint32_t tag, Args&&... args) {
    void* p = MemAlloc(sizeof(T), AlignFor<T>(), tag);
    if (p == nullptr) return nullptr;
    return ::new (p) T(std::forward<Args>(args)...);
}

// As New, with an explicit alignment (render resources ask for 128).
template <class T, class... Args>
T* NewAligned(uint32_t alignment, uint32_t tag, Args&&... args) {
    void* p = MemAlloc(sizeof(T), alignment, tag);
    if (p == nullptr) return nullptr;
    return ::new (p) T(std::forward<Args>(args)...);
}

// Runs the destructor and, when bFree is set, gives the memory back. This is
// the destroy-with-free-flag convention: owners that embed or pool an object
// destroy it without freeing.
template <class T>
void Destroy(T* p, bool bFree) {
    if (p == nullptr) return;
    void* whole;
    if constexpr (std::is_polymorphic_v<T>) {
        whole = dynamic_cast<void*>(p);
    } else {
        whole = static_cast<void*>(p);
    }
    p->~T();
    if (bFree) MemFree(whole);
}

// Destroys and frees an object made by New.
template <class T>
void Delete(T* p) {
    Destroy(p, true);
}

namespace detail {
// Arrays keep their element count in a header in front of the elements.
constexpr size_t kArrayHeader = 16;
}  // namespace detail

// Allocates and value-initialises count objects; null when exhausted or count is 0.
template <class T>
T* NewArray(size_t count, uint32_t tag) {
    static_assert(alignof(T) <= detail::kArrayHeader, "over-aligned array element");
    if (count == 0) return nullptr;
    void* raw = MemAlloc(detail::kArrayHeader + count * sizeof(T), alignof(T) > 8 ? 16u : 4u, tag);
    if (raw == nullptr) return nullptr;
    *static_cast<size_t*>(raw) = count;
    T* items = reinterpret_cast<T*>(static_cast<unsigned char*>(raw) + detail::kArrayHeader);
    for (size_t i = 0; i < count; ++i) ::new (&items[i]) T();
    return items;
}

// Destroys and frees an array made by NewArray.
template <class T>
void DeleteArray(T* items) {
    if (items == nullptr) return;
    unsigned char* raw = reinterpret_cast<unsigned char*>(items) - detail::kArrayHeader;
    size_t count = *reinterpret_cast<size_t*>(raw);
    for (size_t i = count; i > 0; --i) items[i - 1].~T();
    MemFree(raw);
}

}  // namespace base::mem
