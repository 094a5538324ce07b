// The global allocator's installer and the free functions every class uses.
#include "base/mem/Memory.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "base/mem/FMixAllocator.h"
#include "base/mem/MallocAllocator.h"

namespace base::mem {

IAllocator* g_pGlobalAllocator = nullptr;

const char* GetAllocTagName(uint32_t tag) {
    static const char* const kNames[E_ALLOC_TAG_COUNT] = {
        "E_ALLOC_BLOCK_FREE", "E_ALLOC_CURRENT",   "E_ALLOC_SYS",        "E_ALLOC_UNKNOW",    "E_ALLOC_APP",
        "E_ALLOC_AI",         "E_ALLOC_LOGIC",     "E_ALLOC_LUA",        "E_ALLOC_COLL",      "E_ALLOC_GRX",
        "E_ALLOC_RES",        "E_ALLOC_ANIMATION", "E_ALLOC_SOUND",      "E_ALLOC_GUI",       "E_ALLOC_MALLOC",
        "E_ALLOC_RNTHASH",    "E_ALLOC_RNTVECTOR", "E_ALLOC_RNTDLIST",   "E_ALLOC_RNTSTRING", "E_ALLOC_BLOCK",
        "E_ALLOC_RNTLIST",    "E_ALLOC_TEXTURE",   "E_ALLOC_BLACKBOARD", "E_ALLOC_FILE",      "E_ALLOC_BLOCK_LUA",
        "E_ALLOC_DEBUG",      "E_ALLOC_FMOD",      "E_ALLOC_FX",         "E_ALLOC_PACK",      "E_ALLOC_POOL"};
    return tag < E_ALLOC_TAG_COUNT ? kNames[tag] : "?";
}

namespace {

#ifdef PROJECT_SANITIZE
using TGlobalAllocator = CMallocAllocator;
#else
using TGlobalAllocator = CFMixAllocator;
// The arena: zero-initialised program data, untouched until the heaps use it.
alignas(64) uint8_t g_aArena[CFMixAllocator::kArenaBytes];
#endif

// The allocator object lives in static storage and is never destroyed, so
// frees from static destructors that run after it stay harmless.
alignas(TGlobalAllocator) uint8_t g_aAllocatorStorage[sizeof(TGlobalAllocator)];
TGlobalAllocator* g_pInstance = nullptr;
std::atomic<bool> g_bInstalled{false};
std::once_flag g_installOnce;

}  // namespace

void InstallGlobalAllocator() {
    std::call_once(g_installOnce, [] {
#ifdef PROJECT_SANITIZE
        g_pInstance = ::new (g_aAllocatorStorage) CMallocAllocator();
#else
        g_pInstance = ::new (g_aAllocatorStorage) CFMixAllocator(g_aArena, sizeof(g_aArena), true);
#endif
        g_pGlobalAllocator = g_pInstance;
        g_pInstance->Init();
#ifndef PROJECT_SANITIZE
        // Small objects come from per-thread caches without the lock.
        g_pInstance->EnableThreadCache(true);
#endif
        g_bInstalled.store(true, std::memory_order_release);
    });
}

IAllocator* GetGlobalAllocator() {
    if (!g_bInstalled.load(std::memory_order_acquire)) InstallGlobalAllocator();
    return g_pGlobalAllocator;
}

void ShutdownGlobalAllocator() {
    if (g_pGlobalAllocator) g_pGlobalAllocator->Shutdown();
    g_pGlobalAllocator = nullptr;
}

namespace {

// Installs the allocator on the first request (a static initialiser's).
[[gnu::noinline]] void* MemAllocFirst(size_t size, uint32_t alignment, uint32_t tag) {
    IAllocator* a = GetGlobalAllocator();
    return a ? a->Allocate(size, alignment, tag) : nullptr;
}

}  // namespace

// The installed allocator is the one static instance, called directly (its class is final).
void* MemAlloc(size_t size, uint32_t alignment, uint32_t tag) {
    if (g_bInstalled.load(std::memory_order_acquire) && g_pGlobalAllocator != nullptr) [[likely]]
        return g_pInstance->Allocate(size, alignment, tag);
    return MemAllocFirst(size, alignment, tag);
}

void MemFree(void* p) {
    if (g_pGlobalAllocator != nullptr) g_pInstance->Free(p);
}

void MemFreeWith(IAllocator* allocator, void* p) {
    if (allocator) allocator->Free(p);
    else MemFree(p);
}

void MemFreeChecked(void* p) {
    if (g_bInstalled.load(std::memory_order_acquire)) MemFree(p);
}

void LuaMemFree(void* p) {
    if (p) MemFree(p);
}

void* LuaMemReallocWith(IAllocator* allocator, void* p, size_t newSize) {
    IAllocator* a = allocator ? allocator : GetGlobalAllocator();
    if (a == nullptr) return nullptr;
    if (p == nullptr) return newSize ? a->Allocate(newSize, 4, E_ALLOC_LUA) : nullptr;
    if (newSize == 0) {
        a->Free(p);
        return nullptr;
    }
    size_t old = a->GetBlockSize(p);
    if (old >= newSize) return p;
    void* n = a->Allocate(newSize, 4, E_ALLOC_LUA);
    if (n == nullptr) return nullptr;
    std::memcpy(n, p, old);
    a->Free(p);
    return n;
}

void* LuaMemRealloc(void* p, size_t newSize) { return LuaMemReallocWith(nullptr, p, newSize); }

void TrimPools() {
#ifndef PROJECT_SANITIZE
    if (g_bInstalled.load(std::memory_order_acquire) && g_pGlobalAllocator != nullptr) g_pInstance->TrimPools();
#endif
}

}  // namespace base::mem
