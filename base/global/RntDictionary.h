// CRntDictionary: dictionary keyed by an integer or a CStrId (through its CRC)
// over 101 bucket slots, with an insertion-ordered element list. A bucket's
// list is created when the first key falls in its slot and freed when its last
// element leaves. No duplicate check; a lookup finds the oldest equal key.
#pragma once

#include <cstdint>
#include <utility>

#include "base/global/ContainerMem.h"
#include "base/global/DictionaryKey.h"
#include "base/global/ElementLinks.h"
#include "base/global/RntDictionaryBucket.h"
#include "base/global/RntDictionaryElement.h"
#include "base/global/RntVector.h"
#include "base/mem/AllocTag.h"

namespace base::global {

template <class K, class V>
class CRntDictionary {
public:
    using SElement = CRntDictionaryElement<K, V>;
    using SBucket = CRntDictionaryBucket<K, V>;
    static constexpr uint32_t kBucketSlots = 101;

    // 101 empty slots; elements and bucket lists come from pAllocator (null: global).
    explicit CRntDictionary(mem::IAllocator* pAllocator = nullptr)
        : m_buckets(kBucketSlots, 10, nullptr, true), m_pAllocator(pAllocator) {}
    CRntDictionary(const CRntDictionary&) = delete;
    CRntDictionary& operator=(const CRntDictionary&) = delete;
    // Removes every element.
    virtual ~CRntDictionary() { Clear(); }

    // Appends an element to its bucket and the order list; null when memory is exhausted.
    SElement* Add(const K& key, V value) {
        SBucket** slot = Slot(key);
        if (slot == nullptr) return nullptr;
        bool bNewBucket = *slot == nullptr;
        if (bNewBucket) {
            *slot = detail::NewFrom<SBucket>(m_pAllocator, mem::E_ALLOC_RNTHASH, m_pAllocator);
            if (*slot == nullptr) return nullptr;
            ++m_iBucketCount;
        }
        SElement* e = detail::NewFrom<SElement>(m_pAllocator, mem::E_ALLOC_RNTHASH, key, std::move(value));
        if (e == nullptr || (*slot)->PushBack(e) == nullptr) {
            detail::DeleteFrom(m_pAllocator, e);
            if (bNewBucket) FreeBucket(slot);
            return nullptr;
        }
        m_order.Append(e);
        return e;
    }
    // The oldest element with this key, or null.
    SElement* FindByStrId(const K& key) const {
        SBucket* const* slot = const_cast<CRntDictionary*>(this)->Slot(key);
        if (slot == nullptr || *slot == nullptr) return nullptr;
        for (auto* n = (*slot)->GetHead(); n; n = n->m_pNext) {
            if (n->m_value->m_key == key) return n->m_value;
        }
        return nullptr;
    }
    // The same lookup under a neutral name (integer keys alike).
    SElement* Find(const K& key) const { return FindByStrId(key); }
    // Removes the oldest element with this key; false when absent.
    bool Remove(const K& key) { return RemoveElement(FindByStrId(key)); }
    // Removes one element of this dictionary.
    bool RemoveElement(SElement* e) {
        if (e == nullptr) return false;
        SBucket** slot = Slot(e->m_key);
        if (slot == nullptr || *slot == nullptr || !(*slot)->Remove(e)) return false;
        if ((*slot)->GetCount() == 0) FreeBucket(slot);
        m_order.Unlink(e);
        detail::DeleteFrom(m_pAllocator, e);
        return true;
    }
    // Removes every element.
    void Clear() {
        while (m_order.m_pHead) RemoveElement(m_order.m_pHead);
    }

    // Number of elements.
    int32_t GetCount() const { return m_order.m_iCount; }
    // Number of bucket lists allocated at present.
    int32_t GetBucketListCount() const { return m_iBucketCount; }
    // First element in insertion order, null when empty.
    SElement* GetHead() const { return m_order.m_pHead; }
    // Last element in insertion order, null when empty.
    SElement* GetTail() const { return m_order.m_pTail; }

private:
    SBucket** Slot(const K& key) {
        if (m_buckets.GetData() == nullptr) return nullptr;
        return &m_buckets.GetData()[DictionaryKeyHash(key) % kBucketSlots];
    }
    void FreeBucket(SBucket** slot) {
        detail::DeleteFrom(m_pAllocator, *slot);
        *slot = nullptr;
        --m_iBucketCount;
    }

    CRntVector<SBucket*> m_buckets;
    detail::SOrderList<SElement> m_order;
    int32_t m_iBucketCount = 0;
    int32_t m_iFlag = 1;  // set at construction, read by nothing here
    mem::IAllocator* m_pAllocator;
};

}  // namespace base::global
