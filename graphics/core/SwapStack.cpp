// The double-buffered byte stack.
#include "graphics/core/SwapStack.h"

namespace qvapi::core {

// Hands out 16-byte steps of the current of two arrays; Flip moves to the other array and empties
// it, so blocks handed out there earlier get overwritten.
void* CSwapStack::Alloc(uint32_t uBytes) {
    // 17 bytes take 32. The 64-bit sum keeps a size near 4 GiB from wrapping to a small step.
    const uint64_t uStep = (uint64_t(uBytes) + 15) / 16 * 16;
    if (uStep > kSize - *m_puUsed) return nullptr;
    void* p = &m_aBytes[m_uIndex][*m_puUsed];
    *m_puUsed += static_cast<uint32_t>(uStep);
    return p;
}

void CSwapStack::Flip() {
    m_uIndex ^= 1;
    m_puUsed = &m_auUsed[m_uIndex];
    *m_puUsed = 0;
}

}  // namespace qvapi::core
