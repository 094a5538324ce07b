// The linking shared by the hashed containers (CRntHash, CRntPooledDictionary,
// CRntDictionary): the insertion-ordered list threaded through the elements'
// m_pPrev and m_pNext, and the bucket chains threaded through m_pBucketNext
// (newest first).
#pragma once

#include <cstdint>

namespace base::global::detail {

// Head, tail and count of the insertion-ordered element list.
template <class E>
struct SOrderList {
    // Links the element after the tail.
    void Append(E* e) {
        e->m_pPrev = m_pTail;
        if (m_pTail) m_pTail->m_pNext = e;
        else m_pHead = e;
        m_pTail = e;
        ++m_iCount;
    }
    // Takes a linked element out of the list (its own links are left as they are).
    void Unlink(E* e) {
        if (e->m_pPrev) e->m_pPrev->m_pNext = e->m_pNext;
        else m_pHead = e->m_pNext;
        if (e->m_pNext) e->m_pNext->m_pPrev = e->m_pPrev;
        else m_pTail = e->m_pPrev;
        --m_iCount;
    }
    // Forgets every element (they are freed elsewhere).
    void Reset() {
        m_pHead = m_pTail = nullptr;
        m_iCount = 0;
    }

    E* m_pTail = nullptr;
    E* m_pHead = nullptr;
    int32_t m_iCount = 0;
};

// Pushes the element at the head of a bucket chain.
template <class E>
void PushOnChain(E*& pHead, E* e) {
    e->m_pBucketNext = pHead;
    pHead = e;
}

// Unlinks the first element of the chain that bMatch accepts and answers it; null when none does.
template <class E, class F>
E* UnlinkFromChain(E** ppLink, F bMatch) {
    while (*ppLink && !bMatch(*ppLink)) ppLink = &(*ppLink)->m_pBucketNext;
    E* e = *ppLink;
    if (e) *ppLink = e->m_pBucketNext;
    return e;
}

}  // namespace base::global::detail
