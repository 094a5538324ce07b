// CTrackRange: one inclusive frame range of an animation's event track, with
// the property block authored for it. Owns the block.
#pragma once

#include <cstdint>

class CProps;

class CTrackRange {
public:
    CTrackRange() = default;
    CTrackRange(const CTrackRange&) = delete;
    CTrackRange& operator=(const CTrackRange&) = delete;
    // Deletes the property block.
    ~CTrackRange();

    // True when start <= frame <= end.
    bool Contains(int32_t iFrame) const { return m_iStart <= iFrame && iFrame <= m_iEnd; }

    int32_t m_iStart = 0;
    int32_t m_iEnd = 0;
    CProps* m_pValues = nullptr;  // owned
};
