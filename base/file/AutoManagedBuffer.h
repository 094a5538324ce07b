// The plain byte buffer: its data comes from an allocator (the global one when
// none is given) and goes back to the same allocator.
#pragma once

#include <cstdint>

#include "base/file/IBuffer.h"
#include "base/mem/IAllocator.h"

namespace base::file {

class CAutoManagedBuffer : public IBuffer {
public:
    // Allocates size bytes with the alignment and tag; a failed allocation leaves
    // no data (size is kept, so callers tell the failure by IsValid).
    CAutoManagedBuffer(uint32_t uSize, base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag);
    // Frees the data through its allocator.
    ~CAutoManagedBuffer() override;

    // Whether the buffer holds data.
    bool IsValid() const override { return m_pData != nullptr; }
    // Frees the data; afterwards no data and size 0.
    void Release() override;
    // Always 3.
    uint32_t GetFlags() const override { return 3; }
    // The data, read-only.
    const void* GetData() const override { return m_pData; }
    // The number of bytes of data.
    uint32_t GetSize() const override { return m_uSize; }
    // The data, writable.
    void* GetData() override { return m_pData; }
    // No effect.
    void Hint(uint32_t) override {}

private:
    base::mem::IAllocator* m_pAllocator;
    void* m_pData;
    uint32_t m_uSize;
};

}  // namespace base::file
