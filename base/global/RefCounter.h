// CRefCounter: base of objects with a plain reference count whose last
// reference deletes them (the weak-reference targets). Not locked: counts
// belong to the main thread.
#pragma once

#include <cstdint>

namespace base::global {

class CRefCounter {
public:
    CRefCounter() = default;
    CRefCounter(const CRefCounter&) = delete;
    CRefCounter& operator=(const CRefCounter&) = delete;
    virtual ~CRefCounter() = default;

    // Deletes the object and frees its memory through the global allocator.
    virtual void Release();

    // Adds one reference.
    void AddRef() { ++m_iRefCount; }
    // Drops one reference; dropping the last one releases the object.
    void DropRef() {
        if (m_iRefCount-- <= 1) Release();
    }
    // Number of references held.
    int32_t GetRefCount() const { return m_iRefCount; }

protected:
    int32_t m_iRefCount = 0;
};

}  // namespace base::global
