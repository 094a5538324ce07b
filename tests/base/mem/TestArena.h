// A fresh allocator over its own buffer, for tests that need clean state.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/mem/FMixAllocator.h"

struct STestArena {
    static constexpr size_t kBytes = 32u << 20;

    // Pass false to call Init from the test itself. The size should be a multiple of 64, as
    // aligned_alloc expects.
    explicit STestArena(bool bInit = true, size_t bytes = kBytes)
        : pBuffer(static_cast<uint8_t*>(std::aligned_alloc(64, bytes))),
          pAlloc(std::make_unique<base::mem::CFMixAllocator>(pBuffer, bytes)),
          uBytes(bytes) {
        if (bInit) pAlloc->Init();
    }
    ~STestArena() {
        // The allocator works inside the buffer, so it has to go first.
        pAlloc.reset();
        std::free(pBuffer);
    }
    bool InArena(const void* p) const {
        auto* b = static_cast<const uint8_t*>(p);
        return b >= pBuffer && b < pBuffer + uBytes;
    }
    base::mem::CFMixAllocator* operator->() { return pAlloc.get(); }

    // Declared before pAlloc, whose initialiser reads it; members are built in declaration order.
    uint8_t* pBuffer;
    std::unique_ptr<base::mem::CFMixAllocator> pAlloc;
    size_t uBytes;
};
