// CRntPooledDictionary: dictionary whose elements come from a pool allocated
// in advance, so insertions and removals do not call the allocator in the
// common case. The bucket count is prime (the request or the next prime);
// chains hold the newest element first; no duplicate check.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/global/ContainerMem.h"
#include "base/global/DictionaryKey.h"
#include "base/global/ElementLinks.h"
#include "base/global/Prime.h"
#include "base/global/RntPooledDictionaryElement.h"
#include "base/global/RntVector.h"
#include "base/mem/AllocTag.h"

namespace base::global {

template <class K, class V>
class CRntPooledDictionary {
public:
    using SElement = CRntPooledDictionaryElement<K, V>;

    // A pool of uPoolSize elements filled at once and uBuckets buckets (made
    // prime); bUnboundedPool keeps every element given back.
    CRntPooledDictionary(uint32_t uPoolSize, uint32_t uBuckets, mem::IAllocator* pAllocator = nullptr,
                         bool bUnboundedPool = false)
        : m_uPoolSize(uPoolSize),
          m_bUnboundedPool(bUnboundedPool ? 1 : 0),
          m_pool(uPoolSize, uPoolSize / 2 + 1, pAllocator, false),
          m_buckets(IsPrime(uBuckets) ? uBuckets : NextPrime(uBuckets), 10, pAllocator, true),
          m_pAllocator(pAllocator) {
        uint32_t n = GetBucketCount();
        m_uModMagic = n ? ~uint64_t(0) / n + 1 : 0;
        FillPool();
    }
    CRntPooledDictionary(const CRntPooledDictionary&) = delete;
    CRntPooledDictionary& operator=(const CRntPooledDictionary&) = delete;
    // Gives back every element, then frees the pool.
    ~CRntPooledDictionary() {
        Clear();
        FreePool();
    }

    // Frees what the pool holds and fills it with poolSize new elements.
    void FillPool() {
        FreePool();
        if (!m_pool.Resize(m_uPoolSize)) return;
        for (uint32_t i = 0; i < m_uPoolSize; ++i) {
            SElement* e = detail::NewFrom<SElement>(m_pAllocator, mem::E_ALLOC_RNTHASH);
            if (e == nullptr) {
                m_pool.Resize(i);
                return;
            }
            m_pool[i] = e;
        }
    }
    // Pushes an element at the head of its bucket and the tail of the order
    // list; null when memory is exhausted.
    SElement* Insert(const K& key, V value) {
        uint32_t n = GetBucketCount();
        if (n == 0) return nullptr;
        SElement* e = TakeFromPool();
        if (e == nullptr) return nullptr;
        e->m_key = key;
        e->m_value = std::move(value);
        detail::PushOnChain(m_buckets.GetData()[BucketIndex(DictionaryKeyHash(key), n)], e);
        m_order.Append(e);
        return e;
    }
    // The newest element with this key, or null.
    SElement* Find(const K& key) const {
        uint32_t n = GetBucketCount();
        if (n == 0) return nullptr;
        for (SElement* e = m_buckets.GetData()[BucketIndex(DictionaryKeyHash(key), n)]; e; e = e->m_pBucketNext) {
            if (e->m_key == key) return e;
        }
        return nullptr;
    }
    // Unlinks the newest element with this key and gives it back; false when absent.
    bool Remove(const K& key) {
        uint32_t n = GetBucketCount();
        if (n == 0) return false;
        SElement** ppChain = &m_buckets.GetData()[BucketIndex(DictionaryKeyHash(key), n)];
        SElement* e = detail::UnlinkFromChain(ppChain, [&key](SElement* p) { return p->m_key == key; });
        if (e == nullptr) return false;
        m_order.Unlink(e);
        GiveBack(e);
        return true;
    }
    // The last element of the pool, or a new one when the pool is empty; links cleared.
    SElement* TakeFromPool() {
        uint32_t count = m_pool.GetCount();
        SElement* e;
        if (count > 0) {
            e = m_pool[count - 1];
            m_pool.Resize(count - 1);
        } else {
            e = detail::NewFrom<SElement>(m_pAllocator, mem::E_ALLOC_RNTHASH);
            if (e == nullptr) return nullptr;
        }
        e->m_pNext = e->m_pPrev = e->m_pBucketNext = nullptr;
        return e;
    }
    // Puts the element back into the pool while it holds fewer than poolSize
    // (always when unbounded); frees it otherwise.
    void GiveBack(SElement* e) {
        if (e == nullptr) return;
        e->m_key = K{};  // let go of what the element held
        e->m_value = V{};
        uint32_t count = m_pool.GetCount();
        if ((count < m_uPoolSize || m_bUnboundedPool) && m_pool.PushBack(e)) {
            if (m_pool.GetCount() > m_uPoolSize) m_uPoolSize = m_pool.GetCount();
            return;
        }
        detail::DeleteFrom(m_pAllocator, e);
    }
    // Gives back every element in insertion order and empties the buckets.
    void Clear() {
        for (SElement* e = m_order.m_pHead; e;) {
            SElement* next = e->m_pNext;
            GiveBack(e);
            e = next;
        }
        if (m_buckets.GetData())
            std::memset(static_cast<void*>(m_buckets.GetData()), 0, sizeof(SElement*) * GetBucketCount());
        m_order.Reset();
    }
    // Frees every element the pool holds.
    void FreePool() {
        for (uint32_t i = 0; i < m_pool.GetCount(); ++i) detail::DeleteFrom(m_pAllocator, m_pool[i]);
        m_pool.Resize(0);
    }

    // Number of elements.
    int32_t GetCount() const { return m_order.m_iCount; }
    // The fixed number of buckets.
    uint32_t GetBucketCount() const { return m_buckets.GetData() ? m_buckets.GetCapacity() : 0; }
    // Free elements held by the pool.
    uint32_t GetPoolCount() const { return m_pool.GetCount(); }
    // Elements the pool keeps.
    uint32_t GetPoolSize() const { return m_uPoolSize; }
    // First element in insertion order, null when empty.
    SElement* GetHead() const { return m_order.m_pHead; }
    // Last element in insertion order, null when empty.
    SElement* GetTail() const { return m_order.m_pTail; }

private:
    // h modulo the bucket count, by one multiplication for 32-bit h.
    uint32_t BucketIndex(uint64_t h, uint32_t n) const {
        if (h >> 32) return static_cast<uint32_t>(h % n);
        uint64_t low = m_uModMagic * h;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * n) >> 64);
    }

    uint32_t m_uPoolSize;
    uint8_t m_bUnboundedPool;
    CRntVector<SElement*> m_pool;
    CRntVector<SElement*> m_buckets;
    detail::SOrderList<SElement> m_order;
    mem::IAllocator* m_pAllocator;
    uint64_t m_uModMagic = 0;  // 2^64 / bucket count, rounded up
};

}  // namespace base::global
