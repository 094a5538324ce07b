// SCustomData: a block of bytes handed in and out of a custom-data value (type
// letter c) of a blackboard section. A plain record: copies share the bytes, and
// only Release frees them, and only when the record owns them.
#pragma once

#include <cstdint>

struct SCustomData {
    uint32_t m_uSize = 0;
    uint8_t* m_pData = nullptr;
    bool m_bOwned = false;

    // Frees the bytes through the global allocator when owned; always resets the record to zero.
    void Release();
};
