// A scratch text of a given length for building names and paths: on the stack
// when short, else from the global allocator (tag E_ALLOC_SYS). Null from Get
// when the allocator has no memory.
#pragma once

#include <cstddef>
#include <cstring>

#include "base/mem/Memory.h"

namespace base::file {

class CTextBuffer {
public:
    // Room for length characters and the NUL, holding the empty text.
    explicit CTextBuffer(size_t length) : m_pText(m_acLocal) {
        if (length >= sizeof(m_acLocal)) {
            m_pHeap = static_cast<char*>(base::mem::MemAlloc(length + 1, 4, base::mem::E_ALLOC_SYS));
            m_pText = m_pHeap;
        }
        if (m_pText != nullptr) m_pText[0] = '\0';
    }
    // A copy of the first length bytes of a text.
    CTextBuffer(const char* pText, size_t length) : CTextBuffer(length) {
        if (m_pText != nullptr) {
            std::memcpy(m_pText, pText, length);
            m_pText[length] = '\0';
        }
    }
    // Gives heap room back.
    ~CTextBuffer() {
        if (m_pHeap != nullptr) base::mem::MemFree(m_pHeap);
    }
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    // The text; null when no memory.
    char* Get() { return m_pText; }

private:
    char m_acLocal[512];
    char* m_pHeap = nullptr;
    char* m_pText;
};

}  // namespace base::file
