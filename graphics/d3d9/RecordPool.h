// Fixed array of N device-layer records with a bit field of free slots (the
// structure of the base library's struct pool), which can also tell whether
// a pointer is a live record of it: the release queues skip anything else.
#pragma once

#include <cstdint>

#include "base/mem/BitField.h"

namespace qvapi::windx9 {

template <class T, uint32_t N>
class CRecordPool {
public:
    // A free record set to its defaults, or null when every record is taken.
    T* Allocate() {
        uint32_t uIndex = 0;
        if (!m_free.Acquire(uIndex)) return nullptr;
        m_aRecords[uIndex] = T();
        return &m_aRecords[uIndex];
    }
    // Gives a live record back; other pointers are ignored.
    void Free(T* p) {
        if (!IsLive(p)) return;
        const uint32_t uIndex = static_cast<uint32_t>(p - &m_aRecords[0]);
        m_aRecords[uIndex] = T();
        m_free.Set(uIndex, false);
    }
    // True when the pointer is a record of this pool that is in use.
    bool IsLive(const T* p) const {
        if (p < &m_aRecords[0] || p >= &m_aRecords[0] + N) return false;
        return !m_free.IsFree(static_cast<uint32_t>(p - &m_aRecords[0]));
    }
    uint32_t GetFreeCount() const { return m_free.GetFreeCount(); }

private:
    T m_aRecords[N];
    base::global::CBitField<N> m_free;
};

}  // namespace qvapi::windx9
