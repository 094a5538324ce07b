// CParticleAttribute: one per-particle value of a particle set, a default and
// an array of one value per slot that exists only once something writes the
// attribute. Reads without the array give the default; writes without it do
// nothing. The array is allocated once (tag E_ALLOC_FX) and never grows.
#pragma once

#include <cstdint>

#include "base/mem/Memory.h"

namespace qvapi::particle {

class CParticleSet;

template <class T>
class CParticleAttribute {
public:
    // An attribute of a set of uCapacity slots without its array.
    CParticleAttribute(CParticleSet* pSet, uint32_t uCapacity, const T& defaultValue)
        : m_pSet(pSet), m_uCapacity(uCapacity), m_default(defaultValue) {}
    CParticleAttribute(const CParticleAttribute&) = delete;
    CParticleAttribute& operator=(const CParticleAttribute&) = delete;
    // Frees the array.
    virtual ~CParticleAttribute() { base::mem::DeleteArray(m_pValues); }

    // Slot i's value, or the default without the array.
    T Get(uint32_t uSlot) const { return m_pValues != nullptr ? m_pValues[uSlot] : m_default; }
    // Writes slot i when the array exists.
    void Set(uint32_t uSlot, const T& value) {
        if (m_pValues != nullptr) m_pValues[uSlot] = value;
    }
    // Makes the array exist (value-initialised: vectors are zero); false when memory is exhausted.
    bool Allocate() {
        if (m_pValues == nullptr && m_uCapacity > 0) {
            m_pValues = base::mem::NewArray<T>(m_uCapacity, base::mem::E_ALLOC_FX);
        }
        return m_pValues != nullptr || m_uCapacity == 0;
    }
    bool HasArray() const { return m_pValues != nullptr; }
    const T& GetDefault() const { return m_default; }
    CParticleSet* GetSet() const { return m_pSet; }

private:
    CParticleSet* m_pSet;
    uint32_t m_uCapacity;
    T m_default;
    T* m_pValues = nullptr;
};

}  // namespace qvapi::particle
