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
        uint32_t uIndex = 0;
        if (!IndexOf(p, uIndex) || m_free.IsFree(uIndex)) return;
        m_aRecords[uIndex] = T();
        m_free.Set(uIndex, false);
    }
    // True when the pointer is a record of this pool that is in use (the start
    // of one: a pointer into a record is none).
    bool IsLive(const T* p) const {
        uint32_t uIndex = 0;
        return IndexOf(p, uIndex) && !m_free.IsFree(uIndex);
    }
    uint32_t GetFreeCount() const { return m_free.GetFreeCount(); }

private:
    // The index of the record p points at; false for any other pointer.
    bool IndexOf(const T* p, uint32_t& uIndex) const {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(&m_aRecords[0]);
        if (offset % sizeof(T) != 0 || offset / sizeof(T) >= N) return false;
        uIndex = static_cast<uint32_t>(offset / sizeof(T));
        return true;
    }

    T m_aRecords[N];
    base::global::CBitField<N> m_free;
};

}  // namespace qvapi::windx9
