// One element of a pooled dictionary: key, value, insertion-order links and
// the next element of its bucket chain. Pool elements are reused, so every
// field has a neutral value.
#pragma once

namespace base::global {

template <class K, class V>
struct CRntPooledDictionaryElement {
    K m_key{};
    V m_value{};
    CRntPooledDictionaryElement* m_pNext = nullptr;
    CRntPooledDictionaryElement* m_pPrev = nullptr;
    CRntPooledDictionaryElement* m_pBucketNext = nullptr;
};

}  // namespace base::global
