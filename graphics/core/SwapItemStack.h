// CSwapItemStack: K arrays of N items, one recorded while the others are read,
// switched once a frame. Items are taken from the current array in order; a
// full array takes no more (nothing is written past it).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qvapi::core {

template <class T, uint32_t N, uint32_t K = 2>
class CSwapItemStack {
    static_assert(std::is_trivially_copyable_v<T>, "items are plain records");

public:
    static constexpr uint32_t kCapacity = N;

    // Index 0, empty counts, the pointer table filled with every item's address.
    CSwapItemStack() {
        for (uint32_t k = 0; k < K; ++k) {
            for (uint32_t i = 0; i < N; ++i) m_apItems[k * N + i] = &m_aItems[k][i];
        }
        m_puCount = &m_auCount[0];
    }
    CSwapItemStack(const CSwapItemStack&) = delete;
    CSwapItemStack& operator=(const CSwapItemStack&) = delete;

    // The next free item of the current array, cleared; null when the array is full.
    T* Push() {
        if (*m_puCount >= N) return nullptr;
        T* p = m_apItems[m_uIndex * N + *m_puCount];
        std::memset(static_cast<void*>(p), 0, sizeof(T));
        ++*m_puCount;
        return p;
    }
    // Switches to the next array: its count becomes 0, the cursor its first item.
    void Flip() {
        m_uIndex = (m_uIndex + 1) % K;
        m_puCount = &m_auCount[m_uIndex];
        *m_puCount = 0;
    }

    uint32_t GetIndex() const { return m_uIndex; }
    // Items in use in array k.
    uint32_t GetCount(uint32_t k) const { return k < K ? m_auCount[k] : 0; }
    uint32_t GetCurrentCount() const { return *m_puCount; }
    // Item i of array k (null outside).
    const T* GetItem(uint32_t k, uint32_t i) const { return k < K && i < N ? m_apItems[k * N + i] : nullptr; }

protected:
    T m_aItems[K][N];
    T* m_apItems[K * N];
    uint32_t m_uIndex = 0;
    uint32_t m_auCount[K] = {};
    uint32_t* m_puCount;  // the current array's count; the cursor is the item at that count
};

}  // namespace qvapi::core
