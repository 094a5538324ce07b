// What the fuzz targets share: a check that stops the run on a broken
// promise of a reader, and the input bytes as a file buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/AllocTag.h"

// A reader promised something the result does not hold: report and abort, so
// libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

// A buffer of exactly the input's bytes (no data for an empty input).
class CInputBuffer : public base::file::CAutoManagedBuffer {
public:
    CInputBuffer(const uint8_t* pData, size_t size)
        : CAutoManagedBuffer(static_cast<uint32_t>(size), nullptr, 4, base::mem::E_ALLOC_APP) {
        if (IsValid() && size != 0) std::memcpy(GetData(), pData, size);
    }
};

// Takes bytes from the front of an input.
class CInputReader {
public:
    CInputReader(const uint8_t* pData, size_t size) : m_pData(pData), m_uSize(size) {}
    // The next byte, 0 once the input is used up.
    uint8_t Byte() { return m_uPos < m_uSize ? m_pData[m_uPos++] : 0; }
    // What is left.
    const uint8_t* Rest() const { return m_pData + m_uPos; }
    size_t RestSize() const { return m_uSize - m_uPos; }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};

}  // namespace fuzz
