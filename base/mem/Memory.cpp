// Interim global allocator over malloc; replaced by the arena allocator.
#include "base/mem/Memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace base::mem {

IAllocator* g_pGlobalAllocator = nullptr;

const char* GetAllocTagName(uint32_t tag) {
    static const char* const kNames[E_ALLOC_TAG_COUNT] = {
        "E_ALLOC_BLOCK_FREE", "E_ALLOC_CURRENT", "E_ALLOC_SYS", "E_ALLOC_UNKNOW",
        "E_ALLOC_APP", "E_ALLOC_AI", "E_ALLOC_LOGIC", "E_ALLOC_LUA", "E_ALLOC_COLL",
        "E_ALLOC_GRX", "E_ALLOC_RES", "E_ALLOC_ANIMATION", "E_ALLOC_SOUND", "E_ALLOC_GUI",
        "E_ALLOC_MALLOC", "E_ALLOC_RNTHASH", "E_ALLOC_RNTVECTOR", "E_ALLOC_RNTDLIST",
        "E_ALLOC_RNTSTRING", "E_ALLOC_BLOCK", "E_ALLOC_RNTLIST", "E_ALLOC_TEXTURE",
        "E_ALLOC_BLACKBOARD", "E_ALLOC_FILE", "E_ALLOC_BLOCK_LUA", "E_ALLOC_DEBUG",
        "E_ALLOC_FMOD", "E_ALLOC_FX", "E_ALLOC_PACK", "E_ALLOC_POOL"};
    return tag < E_ALLOC_TAG_COUNT ? kNames[tag] : "?";
}

namespace {

struct Header {
    size_t size;
    void* base;
};

class CMallocAllocator final : public IAllocator {
public:
    void Init() override {}
    void Shutdown() override {}
    void* Allocate(size_t size, uint32_t alignment, uint32_t) override {
        if (size == 0) return nullptr;
        if (alignment < 16) alignment = 16;
        void* base = std::malloc(size + alignment + sizeof(Header));
        if (base == nullptr) return nullptr;
        uintptr_t p = (reinterpret_cast<uintptr_t>(base) + sizeof(Header) + alignment - 1) & ~uintptr_t(alignment - 1);
        Header* h = reinterpret_cast<Header*>(p) - 1;
        h->size = size;
        h->base = base;
        return reinterpret_cast<void*>(p);
    }
    void* Allocate(size_t size, uint32_t alignment) override { return Allocate(size, alignment, E_ALLOC_CURRENT); }
    void Free(void* p) override {
        if (p) std::free((static_cast<Header*>(p) - 1)->base);
    }
    size_t GetBlockSize(void* p) override { return p ? (static_cast<Header*>(p) - 1)->size : 0; }
    bool Owns(void*) override { return false; }
    size_t GetFreeBytes() override { return 0; }
    size_t GetUsedBytes() override { return 0; }
    size_t GetFootprint() override { return 0; }
    size_t GetBlockCount() override { return 0; }
    size_t GetAuxValue() override { return 0; }
    void Dump() override {}
    void PushTag(uint32_t) override {}
    void PopTag() override {}
    size_t GetTagCount(uint32_t) override { return 0; }
    size_t GetTagBytes(uint32_t) override { return 0; }
    void ResetTagStats() override {}
    bool GetAuxFlag() override { return false; }
};

CMallocAllocator g_mallocAllocator;
bool g_bInstalled = false;

}  // namespace

void InstallGlobalAllocator() {
    if (g_bInstalled) return;
    g_pGlobalAllocator = &g_mallocAllocator;
    g_pGlobalAllocator->Init();
    g_bInstalled = true;
}

IAllocator* GetGlobalAllocator() {
    if (!g_bInstalled) InstallGlobalAllocator();
    return g_pGlobalAllocator;
}

void ShutdownGlobalAllocator() {
    if (g_pGlobalAllocator) g_pGlobalAllocator->Shutdown();
    g_pGlobalAllocator = nullptr;
}

void* MemAlloc(size_t size, uint32_t alignment, uint32_t tag) {
    IAllocator* a = GetGlobalAllocator();
    return a ? a->Allocate(size, alignment, tag) : nullptr;
}

void MemFree(void* p) {
    if (g_pGlobalAllocator) g_pGlobalAllocator->Free(p);
}

void MemFreeWith(IAllocator* allocator, void* p) {
    if (allocator) allocator->Free(p);
    else MemFree(p);
}

void MemFreeChecked(void* p) { MemFree(p); }

void LuaMemFree(void* p) {
    if (p) MemFree(p);
}

void* LuaMemRealloc(void* p, size_t newSize) {
    if (p == nullptr) return newSize ? MemAlloc(newSize, 4, E_ALLOC_LUA) : nullptr;
    if (newSize == 0) {
        MemFree(p);
        return nullptr;
    }
    size_t old = GetGlobalAllocator()->GetBlockSize(p);
    if (old >= newSize) return p;
    void* n = MemAlloc(newSize, 4, E_ALLOC_LUA);
    if (n == nullptr) return nullptr;
    std::memcpy(n, p, old);
    MemFree(p);
    return n;
}

void TrimPools() {}

}  // namespace base::mem
