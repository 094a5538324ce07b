// One element of a text-keyed hash table: an owned copy of the key, the value,
// the insertion-order links and the next element of its bucket chain.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "base/global/RntString.h"

namespace base::global {

// Live hash elements of every table (debug statistics).
extern std::atomic<int32_t> g_iNumRntHashElements;

template <class T>
class CRntHashElement {
public:
    // An element holding an owned copy of the key and the value.
    CRntHashElement(const CRntString& sKey, T value) : m_sKey(sKey), m_value(std::move(value)) {}

    // The key text.
    const CRntString& GetKey() const { return m_sKey; }
    // The value.
    T& GetValue() { return m_value; }
    const T& GetValue() const { return m_value; }
    // The next element in insertion order, null at the end.
    CRntHashElement* GetNext() const { return m_pNext; }
    // The previous element in insertion order, null at the start.
    CRntHashElement* GetPrev() const { return m_pPrev; }

    CRntString m_sKey;
    T m_value;
    CRntHashElement* m_pNext = nullptr;
    CRntHashElement* m_pPrev = nullptr;
    CRntHashElement* m_pBucketNext = nullptr;
    uint32_t m_uBucketHash = 0;  // the table's hash of the key, checked before the text
};

}  // namespace base::global
