// CSwapStack: two 4 MiB byte arrays, one written while the other is read,
// switched once a frame. Requests that do not fit get null.
#pragma once

#include <cstdint>

namespace qvapi::core {

class CSwapStack {
public:
    static constexpr uint32_t kSize = 4 * 1024 * 1024;

    CSwapStack() = default;
    CSwapStack(const CSwapStack&) = delete;
    CSwapStack& operator=(const CSwapStack&) = delete;

    // uBytes of the current array (16-byte steps); null when they do not fit.
    void* Alloc(uint32_t uBytes);
    // Switches arrays: the new one's count is 0, the cursor at its start.
    void Flip();

    uint32_t GetIndex() const { return m_uIndex; }
    uint32_t GetUsed(uint32_t uIndex) const { return uIndex < 2 ? m_auUsed[uIndex] : 0; }

private:
    alignas(16) uint8_t m_aBytes[2][kSize];
    uint32_t m_uIndex = 0;
    uint32_t m_auUsed[2] = {};
    uint32_t* m_puUsed = &m_auUsed[0];
};

}  // namespace qvapi::core
