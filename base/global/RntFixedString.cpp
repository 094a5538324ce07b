// A string over one buffer of fixed capacity.
#include "base/global/RntFixedString.h"

#include <cstring>

#include "base/global/StringAllocStats.h"
#include "base/mem/Memory.h"

namespace base::global {

// Negative capacities count as 0; the extra byte leaves room for the terminator even then.
CRntFixedString::CRntFixedString(int32_t iCapacity) : m_iCapacity(iCapacity < 0 ? 0 : iCapacity) {
    m_pBuffer = static_cast<char*>(mem::MemAlloc(size_t(m_iCapacity) + 1, 4, mem::E_ALLOC_RNTSTRING));
    CountStringAlloc(true);
    if (m_pBuffer == nullptr) return;  // no memory
    m_pBuffer[0] = '\0';
    SetText(m_pBuffer);
}

CRntFixedString::CRntFixedString(const CRntFixedString& other) : CRntFixedString(other.m_iCapacity) {
    Assign(other.m_pText, other.m_iLength);
}

CRntFixedString::~CRntFixedString() {
    mem::MemFree(m_pBuffer);
    m_pBuffer = nullptr;
    // The base destructor runs next and frees the buffer m_pText points at, so it must no longer
    // see the one just freed.
    m_pText = nullptr;
}

void CRntFixedString::Assign(const char* pText, int32_t iLength) {
    if (m_pBuffer == nullptr) return;  // no memory at construction: stays empty
    size_t n = 0;
    if (pText != nullptr) {
        // With capacity 8 the limit is 7, so a length of 20 copies at most 7 characters and a
        // length of 3 at most 3.
        int32_t limit = m_iCapacity > 0 ? m_iCapacity - 1 : 0;
        if (iLength < limit) limit = iLength;
        n = limit > 0 ? strnlen(pText, size_t(limit)) : 0;
        std::memmove(m_pBuffer, pText, n);  // the text may lie in this buffer
    }
    m_pBuffer[n] = '\0';
    SetText(m_pBuffer);
}

CRntFixedString& CRntFixedString::operator=(const CRntFixedString& other) {
    // The base overload passes text and length on to the overridden Assign, so this buffer is
    // kept.
    Assign(other);
    return *this;
}

}  // namespace base::global
