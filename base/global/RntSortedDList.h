// CRntSortedDList: a CRntDList kept in order by a predicate object, or by the
// element type's own > when it has none. Removal keeps the order.
#pragma once

#include "base/global/BinaryPredicateFunctor.h"
#include "base/global/RntDList.h"

namespace base::global {

template <class T>
class CRntSortedDList : public CRntDList<T> {
public:
    using SNode = typename CRntDList<T>::SNode;

    // An empty list ordered by pPredicate (not owned), or by > when null.
    explicit CRntSortedDList(IBinaryPredicateFunctor<T>* pPredicate = nullptr, mem::IAllocator* pAllocator = nullptr)
        : CRntDList<T>(pAllocator), m_pPredicate(pPredicate) {}

    // Inserts a copy of value before the first node e at which predicate(e,
    // value) (or value > e) stops holding; null when memory is exhausted.
    SNode* Insert(const T& value) {
        SNode* node = this->NewNode(value);
        if (node == nullptr) return nullptr;
        SNode* at = this->GetHead();
        while (at && (m_pPredicate ? (*m_pPredicate)(at->m_value, value) : (value > at->m_value))) at = at->m_pNext;
        this->LinkBefore(node, at);
        return node;
    }
    // The ordering predicate, null for the element type's own >.
    IBinaryPredicateFunctor<T>* GetPredicate() const { return m_pPredicate; }
    // Sets the ordering predicate for later insertions.
    void SetPredicate(IBinaryPredicateFunctor<T>* pPredicate) { m_pPredicate = pPredicate; }

private:
    IBinaryPredicateFunctor<T>* m_pPredicate;
};

}  // namespace base::global
