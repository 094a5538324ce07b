// CRntFixedString: a CRntString over one buffer of fixed capacity allocated at
// construction (always counted as a string allocation). It holds at most
// capacity - 1 characters and cuts longer texts there; assigning never
// allocates, so parsers can build texts in it freely.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

namespace base::global {

class CRntFixedString : public CRntString {
public:
    // One buffer of iCapacity + 1 bytes holding the empty text.
    explicit CRntFixedString(int32_t iCapacity);
    // A buffer of the other's capacity holding its text.
    CRntFixedString(const CRntFixedString& other);
    // Frees the buffer.
    ~CRntFixedString() override;

    // Copies pText into the buffer, cut after capacity - 1 characters (and after
    // iLength); null puts "".
    void Assign(const char* pText, int32_t iLength) override;
    using CRntString::Assign;
    using CRntString::operator=;
    // Assigns the other's text into this buffer.
    CRntFixedString& operator=(const CRntFixedString& other);

    // The capacity given to the constructor.
    int32_t GetCapacity() const { return m_iCapacity; }

protected:
    bool IsBufferFixed() const override { return true; }

private:
    char* m_pBuffer;
    int32_t m_iCapacity;
};

}  // namespace base::global
