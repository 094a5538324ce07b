// Reference counting shared by every Direct3D 9 object: made with one
// reference, deleted when the last one is released.
#pragma once

#include <atomic>
#include <cstdint>

namespace d3d9 {

using ULONG = uint32_t;

class IUnknownObject {
public:
    // Adds a reference; the new count.
    virtual ULONG AddRef() { return ++m_uRefs; }
    // Drops a reference and deletes the object at 0; the new count.
    virtual ULONG Release() {
        const ULONG uLeft = --m_uRefs;
        if (uLeft == 0) OnFinalRelease();
        return uLeft;
    }
    // The current count (test control).
    ULONG GetRefCount() const { return m_uRefs.load(); }

    IUnknownObject(const IUnknownObject&) = delete;
    IUnknownObject& operator=(const IUnknownObject&) = delete;

protected:
    IUnknownObject() = default;
    virtual ~IUnknownObject() = default;
    // Runs when the last reference goes; deletes the object.
    virtual void OnFinalRelease() { delete this; }

private:
    std::atomic<ULONG> m_uRefs{1};
};

}  // namespace d3d9
