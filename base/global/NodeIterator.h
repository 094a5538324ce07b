// Forward iterator over a linked list's nodes (any node with m_value and
// m_pNext), for range-for over the lists.
#pragma once

namespace base::global {

template <class TNode, class T>
class TNodeIterator {
public:
    explicit TNodeIterator(TNode* n) : m_pNode(n) {}
    T& operator*() const { return m_pNode->m_value; }
    T* operator->() const { return &m_pNode->m_value; }
    TNodeIterator& operator++() {
        m_pNode = m_pNode->m_pNext;
        return *this;
    }
    bool operator==(const TNodeIterator& o) const { return m_pNode == o.m_pNode; }
    bool operator!=(const TNodeIterator& o) const { return m_pNode != o.m_pNode; }

private:
    TNode* m_pNode;
};

}  // namespace base::global
