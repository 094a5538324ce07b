// CRntList: singly linked list whose nodes hold the element itself; nodes
// always come from the global allocator (tag E_ALLOC_RNTDLIST). The list owns
// its nodes and class-typed elements, never what pointer elements point at.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/global/ContainerMem.h"
#include "base/global/NodeIterator.h"
#include "base/mem/AllocTag.h"

namespace base::global {

class CRntString;

template <class T>
struct SRntListNode {
    T m_value;
    SRntListNode* m_pNext;
};

template <class T>
class CRntList {
public:
    using SNode = SRntListNode<T>;

    // An empty list.
    CRntList() = default;
    // Copies every element of the source in order.
    CRntList(const CRntList& other) { AppendAll(other); }
    // Takes the other list's nodes; the other is left empty.
    CRntList(CRntList&& other) noexcept : m_iCount(other.m_iCount), m_pHead(other.m_pHead), m_pTail(other.m_pTail) {
        other.m_iCount = 0;
        other.m_pHead = other.m_pTail = nullptr;
    }
    // Clears, then copies every element of the source in order.
    CRntList& operator=(const CRntList& other) {
        if (this != &other) {
            Clear();
            AppendAll(other);
        }
        return *this;
    }
    // Frees every node and its element.
    virtual ~CRntList() { FreeNodes(); }

    // Appends a copy of value after the tail; null when memory is exhausted.
    SNode* PushBack(const T& value) {
        SNode* node = NewNode(value);
        if (node == nullptr) return nullptr;
        if (m_pTail) m_pTail->m_pNext = node;
        else m_pHead = node;
        m_pTail = node;
        ++m_iCount;
        return node;
    }
    // Appends value, moved into a new node after the tail; null when memory is exhausted.
    SNode* PushBack(T&& value) {
        SNode* node = NewNode(std::move(value));
        if (node == nullptr) return nullptr;
        if (m_pTail) m_pTail->m_pNext = node;
        else m_pHead = node;
        m_pTail = node;
        ++m_iCount;
        return node;
    }
    // Links a copy of value before the head; null when memory is exhausted.
    SNode* PushFront(const T& value) {
        SNode* node = NewNode(value);
        if (node == nullptr) return nullptr;
        node->m_pNext = m_pHead;
        m_pHead = node;
        if (m_pTail == nullptr) m_pTail = node;
        ++m_iCount;
        return node;
    }
    // Frees the head node with its element; nothing on an empty list.
    void PopFront() {
        if (m_iCount <= 0 || m_pHead == nullptr) return;
        SNode* node = m_pHead;
        m_pHead = node->m_pNext;
        if (--m_iCount == 0 || m_pHead == nullptr) {
            m_iCount = 0;
            m_pHead = m_pTail = nullptr;
        }
        FreeNode(node);
    }
    // Frees every node; the list is empty afterwards.
    void Clear() {
        FreeNodes();
        m_iCount = 0;
        m_pHead = m_pTail = nullptr;
    }
    // The node at a zero-based index; null when the index is not below the count.
    SNode* GetNodeAt(int32_t iIndex) const {
        if (iIndex < 0 || iIndex >= m_iCount) return nullptr;
        SNode* node = m_pHead;
        while (iIndex-- > 0 && node) node = node->m_pNext;
        return node;
    }
    // Unlinks and frees the node; answers the node before it, or the new head
    // when the head was removed; null when the node is not in the list.
    SNode* RemoveNode(SNode* pNode) {
        SNode* prev = nullptr;
        for (SNode* n = m_pHead; n; prev = n, n = n->m_pNext) {
            if (n != pNode) continue;
            if (prev) prev->m_pNext = n->m_pNext;
            else m_pHead = n->m_pNext;
            if (m_pTail == n) m_pTail = prev;
            if (--m_iCount == 0) m_pHead = m_pTail = nullptr;
            FreeNode(n);
            return prev ? prev : m_pHead;
        }
        return nullptr;
    }
    // True when a node holds value.
    bool Contains(const T& value) const {
        for (SNode* n = m_pHead; n; n = n->m_pNext) {
            if (n->m_value == value) return true;
        }
        return false;
    }
    // Appends a copy of each element of the source, in order.
    void AppendAll(const CRntList& source) {
        int32_t count = source.m_iCount;  // appending a list to itself copies it once
        for (SNode* n = source.m_pHead; n && count-- > 0; n = n->m_pNext) PushBack(n->m_value);
    }
    // The first node whose string equals s by CRntString::operator==, or null.
    SNode* FindString(const T& s) const requires std::is_same_v<T, CRntString> {
        for (SNode* n = m_pHead; n; n = n->m_pNext) {
            if (n->m_value == s) return n;
        }
        return nullptr;
    }
    // Zero-based index of FindString's node; -1 when absent.
    int32_t IndexOf(const T& s) const requires std::is_same_v<T, CRntString> {
        int32_t i = 0;
        for (SNode* n = m_pHead; n; n = n->m_pNext, ++i) {
            if (n->m_value == s) return i;
        }
        return -1;
    }

    // Number of nodes.
    int32_t GetCount() const { return m_iCount; }
    // True when the list has no node.
    bool IsEmpty() const { return m_iCount == 0; }
    // First node, null when empty.
    SNode* GetHead() const { return m_pHead; }
    // Last node, null when empty.
    SNode* GetTail() const { return m_pTail; }

    // Walks the values from the head, for range-for.
    using Iterator = TNodeIterator<SNode, T>;
    // Range-for over the values, head first.
    Iterator begin() const { return Iterator(m_pHead); }
    Iterator end() const { return Iterator(nullptr); }

private:
    static SNode* NewNode(const T& value) {
        return detail::NewFrom<SNode>(nullptr, mem::E_ALLOC_RNTDLIST, SNode{value, nullptr});
    }
    static SNode* NewNode(T&& value) {
        return detail::NewFrom<SNode>(nullptr, mem::E_ALLOC_RNTDLIST, SNode{std::move(value), nullptr});
    }
    static void FreeNode(SNode* node) { detail::DeleteFrom<SNode>(nullptr, node); }
    void FreeNodes() {
        // Once the global allocator is released (at exit) its blocks are gone: the nodes are only dropped.
        if (mem::g_pGlobalAllocator == nullptr) return;
        for (SNode* n = m_pHead; n;) {
            SNode* next = n->m_pNext;
            FreeNode(n);
            n = next;
        }
    }

    int32_t m_iCount = 0;
    SNode* m_pHead = nullptr;
    SNode* m_pTail = nullptr;
};

}  // namespace base::global
