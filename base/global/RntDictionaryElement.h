// One element of an id- or integer-keyed dictionary: the key, the value and
// the insertion-order links.
#pragma once

#include <utility>

namespace base::global {

template <class K, class V>
class CRntDictionaryElement {
public:
    // An element holding a copy of the key and the value.
    CRntDictionaryElement(const K& key, V value) : m_key(key), m_value(std::move(value)) {}

    // The key (a CStrId key holds a reference).
    const K& GetKey() const { return m_key; }
    // The value.
    V& GetValue() { return m_value; }
    const V& GetValue() const { return m_value; }
    // The next element in insertion order, null at the end.
    CRntDictionaryElement* GetNext() const { return m_pNext; }

    K m_key;
    V m_value;
    CRntDictionaryElement* m_pNext = nullptr;
    CRntDictionaryElement* m_pPrev = nullptr;
};

}  // namespace base::global
