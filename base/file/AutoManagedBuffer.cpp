// The plain allocator-backed byte buffer.
#include "base/file/AutoManagedBuffer.h"

#include "base/mem/Memory.h"

namespace base::file {

// Owns one block of bytes: the constructor allocates it, and Release, which the destructor also
// calls, returns it to the same allocator.
CAutoManagedBuffer::CAutoManagedBuffer(uint32_t uSize, base::mem::IAllocator* pAllocator, uint32_t uAlignment,
                                       uint32_t uTag)
    : m_pAllocator(pAllocator != nullptr ? pAllocator : base::mem::GetGlobalAllocator()),
      m_pData(nullptr),
      m_uSize(uSize) {
    // Size 0 allocates nothing, so an empty buffer also answers false to IsValid.
    if (uSize > 0 && m_pAllocator != nullptr) m_pData = m_pAllocator->Allocate(uSize, uAlignment, uTag);
}

CAutoManagedBuffer::~CAutoManagedBuffer() { Release(); }

void CAutoManagedBuffer::Release() {
    if (m_pData != nullptr && m_pAllocator != nullptr) m_pAllocator->Free(m_pData);
    // Cleared so that a second Release frees nothing.
    m_pData = nullptr;
    m_uSize = 0;
}

}  // namespace base::file
