// CFileCache::CEntry: one file shared by the file-cache device, counted by the
// buffers handed out for it; the entry owns the bytes the first reader got.
#pragma once

#include "base/file/IBuffer.h"
#include "base/mem/Memory.h"
#include "base/res/RefCnt.h"

namespace base::packages {

class CFileCache {
public:
    class CEntry : public base::res::CRefCnt {
    public:
        // Takes the buffer.
        explicit CEntry(base::file::IBuffer* pBuffer) : m_pBuffer(pBuffer) {}
        // Releases and destroys the buffer.
        ~CEntry() override { base::mem::Delete(m_pBuffer); }

        // The shared bytes.
        base::file::IBuffer* GetBuffer() const { return m_pBuffer; }

    private:
        base::file::IBuffer* m_pBuffer;
    };
};

}  // namespace base::packages
