// Plain reference-counted base shared by resources, mounted packages and file-cache entries.
// It holds a count only and never destroys itself: the owner that sees the count reach 0
// destroys the object. Header-only, so the file devices can derive from it without linking
// the resource library.
#pragma once

#include <cstdint>

namespace base::res {

class CRefCnt {
public:
    // Starts with no reference.
    CRefCnt() = default;
    CRefCnt(const CRefCnt&) = delete;
    CRefCnt& operator=(const CRefCnt&) = delete;
    // Destroy through base::mem::Destroy (free flag) or Delete.
    virtual ~CRefCnt() = default;

    // Adds one reference; returns the new count.
    virtual int32_t AddRef() { return ++m_iRefCount; }
    // Drops one reference; returns the new count. The object stays alive.
    virtual int32_t Release() { return --m_iRefCount; }
    // The number of references held now.
    int32_t GetRefCount() const { return m_iRefCount; }

protected:
    int32_t m_iRefCount = 0;
};

}  // namespace base::res
