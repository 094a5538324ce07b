// CRntDList: doubly linked list whose nodes hold the element itself; nodes
// come from the list's allocator (the global one when none), tag
// E_ALLOC_RNTDLIST. The list owns nodes and class-typed elements.
#pragma once

#include <cstdint>
#include <utility>

#include "base/global/ContainerMem.h"
#include "base/global/NodeIterator.h"
#include "base/mem/AllocTag.h"

namespace base::global {

template <class T>
struct SRntDListNode {
    T m_value;
    SRntDListNode* m_pNext;
    SRntDListNode* m_pPrev;
};

template <class T>
class CRntDList {
public:
    using SNode = SRntDListNode<T>;

    // An empty list; no allocator means the global one.
    explicit CRntDList(mem::IAllocator* pAllocator = nullptr) : m_pAllocator(pAllocator) {}
    // Copies every element of the source in order, with the source's allocator.
    CRntDList(const CRntDList& other) : m_pAllocator(other.m_pAllocator) { AppendAll(other); }
    // Takes the other list's nodes; the other is left empty.
    CRntDList(CRntDList&& other) noexcept
        : m_iCount(other.m_iCount), m_pHead(other.m_pHead), m_pTail(other.m_pTail), m_pAllocator(other.m_pAllocator) {
        other.m_iCount = 0;
        other.m_pHead = other.m_pTail = nullptr;
    }
    // Clears, then copies every element of the source in order.
    CRntDList& operator=(const CRntDList& other) {
        if (this != &other) {
            Clear();
            AppendAll(other);
        }
        return *this;
    }
    // Frees every node and its element.
    virtual ~CRntDList() { FreeNodes(); }

    // Appends a copy of value at the end; null when memory is exhausted.
    SNode* PushBack(const T& value) {
        SNode* node = NewNode(value);
        if (node == nullptr) return nullptr;
        LinkBefore(node, nullptr);
        return node;
    }
    // Appends value, moved into a new node at the end; null when memory is exhausted.
    SNode* PushBack(T&& value) {
        SNode* node = NewNode(std::move(value));
        if (node == nullptr) return nullptr;
        LinkBefore(node, nullptr);
        return node;
    }
    // Links a copy of value at the start; null when memory is exhausted.
    SNode* PushFront(const T& value) {
        SNode* node = NewNode(value);
        if (node == nullptr) return nullptr;
        LinkBefore(node, m_pHead);
        return node;
    }
    // Unlinks and frees the first node; nothing on an empty list.
    // Links a copy of the value before pNext (at the end when pNext is null).
    SNode* InsertBefore(const T& value, SNode* pNext) {
        SNode* node = NewNode(value);
        if (node == nullptr) return nullptr;
        LinkBefore(node, pNext);
        return node;
    }
    void PopFront() {
        if (m_pHead) Unlink(m_pHead);
    }
    // Unlinks and frees the last node; nothing on an empty list.
    void PopBack() {
        if (m_pTail) Unlink(m_pTail);
    }
    // Unlinks and frees the first node holding value; false when absent.
    bool Remove(const T& value) {
        SNode* node = Find(value);
        if (node == nullptr) return false;
        Unlink(node);
        return true;
    }
    // Unlinks and frees a node of this list.
    void RemoveNode(SNode* pNode) {
        if (pNode) Unlink(pNode);
    }
    // The first node holding value, or null.
    SNode* Find(const T& value) const {
        for (SNode* n = m_pHead; n; n = n->m_pNext) {
            if (n->m_value == value) return n;
        }
        return nullptr;
    }
    // True when a node holds value.
    bool Contains(const T& value) const { return Find(value) != nullptr; }
    // Appends a copy of each element of the source, in order.
    void AppendAll(const CRntDList& source) {
        int32_t count = source.m_iCount;
        for (SNode* n = source.m_pHead; n && count-- > 0; n = n->m_pNext) PushBack(n->m_value);
    }
    // The node at a zero-based index; null when the index is not below the count.
    SNode* GetNodeAt(int32_t iIndex) const {
        if (iIndex < 0 || iIndex >= m_iCount) return nullptr;
        SNode* node = m_pHead;
        while (iIndex-- > 0 && node) node = node->m_pNext;
        return node;
    }
    // Frees every node through the list's allocator; the list is empty afterwards.
    void Clear() {
        FreeNodes();
        m_iCount = 0;
        m_pHead = m_pTail = nullptr;
    }

    // Number of nodes.
    int32_t GetCount() const { return m_iCount; }
    // True when the list has no node.
    bool IsEmpty() const { return m_iCount == 0; }
    // First node, null when empty.
    SNode* GetHead() const { return m_pHead; }
    // Last node, null when empty.
    SNode* GetTail() const { return m_pTail; }
    // The node allocator; null means the global one.
    mem::IAllocator* GetAllocator() const { return m_pAllocator; }

    // Walks the values from the head, for range-for.
    using Iterator = TNodeIterator<SNode, T>;
    // Range-for over the values, head first.
    Iterator begin() const { return Iterator(m_pHead); }
    Iterator end() const { return Iterator(nullptr); }

protected:
    SNode* NewNode(const T& value) {
        return detail::NewFrom<SNode>(m_pAllocator, mem::E_ALLOC_RNTDLIST, SNode{value, nullptr, nullptr});
    }
    SNode* NewNode(T&& value) {
        return detail::NewFrom<SNode>(m_pAllocator, mem::E_ALLOC_RNTDLIST, SNode{std::move(value), nullptr, nullptr});
    }
    // Links a new node before pNext (at the end when pNext is null).
    void LinkBefore(SNode* node, SNode* pNext) {
        node->m_pNext = pNext;
        node->m_pPrev = pNext ? pNext->m_pPrev : m_pTail;
        if (node->m_pPrev) node->m_pPrev->m_pNext = node;
        else m_pHead = node;
        if (pNext) pNext->m_pPrev = node;
        else m_pTail = node;
        ++m_iCount;
    }
    void Unlink(SNode* node) {
        if (node->m_pPrev) node->m_pPrev->m_pNext = node->m_pNext;
        else m_pHead = node->m_pNext;
        if (node->m_pNext) node->m_pNext->m_pPrev = node->m_pPrev;
        else m_pTail = node->m_pPrev;
        if (--m_iCount <= 0) {
            m_iCount = 0;
            m_pHead = m_pTail = nullptr;
        }
        detail::DeleteFrom<SNode>(m_pAllocator, node);
    }

private:
    void FreeNodes() {
        // Without an own allocator, once the global one is released (at exit) its blocks are
        // gone: the nodes are only dropped.
        if (m_pAllocator == nullptr && mem::g_pGlobalAllocator == nullptr) return;
        for (SNode* n = m_pHead; n;) {
            SNode* next = n->m_pNext;
            detail::DeleteFrom<SNode>(m_pAllocator, n);
            n = next;
        }
    }

    int32_t m_iCount = 0;
    SNode* m_pHead = nullptr;
    SNode* m_pTail = nullptr;
    mem::IAllocator* m_pAllocator;
};

}  // namespace base::global
