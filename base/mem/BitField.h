// Fixed map of N free slots: one bit per slot, set while the slot is free.
// Acquire and Set are constant time for a given N and never allocate.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace base::global {

// Bytes held by fixed pools and bit fields alive in the process (debug statistics).
inline std::atomic<size_t>& StaticContainerBytes() {
    static std::atomic<size_t> s_uBytes{0};
    return s_uBytes;
}

template <uint32_t N>
class CBitField {
    static_assert(N >= 32 && N % 32 == 0, "a bit field holds whole 32-bit words");

public:
    // All N slots start free.
    CBitField() {
        for (uint32_t i = 0; i < kWords; ++i) m_aWords[i] = 0xFFFFFFFFu;
        m_pCursor = &m_aWords[0];
        StaticContainerBytes() += sizeof(*this);
    }
    // Gives the field's bytes back to the statistics.
    virtual ~CBitField() { StaticContainerBytes() -= sizeof(*this); }

    CBitField(const CBitField&) = delete;
    CBitField& operator=(const CBitField&) = delete;

    // Takes the lowest free slot of the cursor word, moving the cursor on when
    // that word is full; false when every slot is taken.
    bool Acquire(uint32_t& index) {
        for (uint32_t n = 0; n < m_uWordCount; ++n) {
            uint32_t w = *m_pCursor;
            if (w != 0) {
                uint32_t bit = static_cast<uint32_t>(__builtin_ctz(w));
                *m_pCursor = w & (w - 1);
                --m_uFreeCount;
                index = bit + 32u * m_uCursor;
                return true;
            }
            if (m_uCursor == m_uLastWord) {
                m_uCursor = 0;
            } else {
                ++m_uCursor;
            }
            m_pCursor = &m_aWords[m_uCursor];
        }
        return false;
    }

    // Marks a slot taken or free; indices outside the field are ignored.
    void Set(uint32_t index, bool bTaken) {
        if (index >= N) return;
        uint32_t& w = m_aWords[index / 32];
        uint32_t mask = 1u << (index % 32);
        if (bTaken) {
            if (w & mask) {
                w &= ~mask;
                --m_uFreeCount;
            }
        } else if (!(w & mask)) {
            w |= mask;
            ++m_uFreeCount;
        }
    }

    // True when the slot is free.
    bool IsFree(uint32_t index) const { return index < N && (m_aWords[index / 32] >> (index % 32)) & 1u; }
    // Number of free slots.
    uint32_t GetFreeCount() const { return m_uFreeCount; }
    // Number of slots.
    static constexpr uint32_t Size() { return N; }

private:
    static constexpr uint32_t kWords = N / 32;

    uint32_t m_aWords[kWords];
    uint32_t m_uFreeCount = N;
    uint32_t m_uWordCount = kWords;
    uint32_t m_uSize = N;
    uint32_t m_uCursor = 0;
    uint32_t* m_pCursor = nullptr;
    uint32_t m_uLastWord = kWords - 1;
};

}  // namespace base::global
