// Fixed array of N records with a bit field of free slots: records are given
// out and taken back in constant time without calling any allocator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/mem/BitField.h"

namespace base::global {

template <class T, uint32_t N>
class CStructPool {
public:
    // Every record starts free.
    CStructPool() { StaticContainerBytes() += sizeof(*this); }
    // Gives the pool's bytes back to the statistics.
    virtual ~CStructPool() { StaticContainerBytes() -= sizeof(*this); }

    CStructPool(const CStructPool&) = delete;
    CStructPool& operator=(const CStructPool&) = delete;

    // A free record, or null when every record is taken.
    T* Allocate() {
        uint32_t index = 0;
        if (!m_free.Acquire(index)) return nullptr;
        return &m_aRecords[index];
    }

    // Marks a record of this pool free again; other pointers are ignored.
    void Free(T* p) {
        if (p < &m_aRecords[0] || p >= &m_aRecords[0] + N) return;
        m_free.Set(static_cast<uint32_t>(p - &m_aRecords[0]), false);
    }

    // Number of free records.
    uint32_t GetFreeCount() const { return m_free.GetFreeCount(); }
    // Number of records.
    static constexpr uint32_t Size() { return N; }

private:
    T m_aRecords[N];
    CBitField<N> m_free;
};

}  // namespace base::global
