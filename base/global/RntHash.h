// CRntHash: text-keyed hash table with an insertion-ordered element list. The
// bucket count is prime and fixed at construction (37 in most tables, 13 in
// property blocks): no rehashing, no duplicate check, newest of equal keys
// found first. Keys hash by the table's own ELF hash with A-Z folded unless
// the table is case-sensitive; elements come from the global allocator.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/global/ContainerMem.h"
#include "base/global/ElementLinks.h"
#include "base/global/Prime.h"
#include "base/global/RntHashElement.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/TextHash.h"
#include "base/mem/AllocTag.h"

namespace base::global {

template <class T>
class CRntHash {
public:
    using SElement = CRntHashElement<T>;

    // uBuckets when prime, else the next prime; keys fold letter case unless bCaseSensitive.
    explicit CRntHash(uint32_t uBuckets = 37, bool bCaseSensitive = false, uint32_t uElementTag = mem::E_ALLOC_RNTHASH)
        : m_buckets(IsPrime(uBuckets) ? uBuckets : NextPrime(uBuckets), 10, nullptr, true),
          m_bCaseSensitive(bCaseSensitive ? 1 : 0),
          m_uElementTag(uElementTag) {
        uint32_t n = GetBucketCount();
        m_uModMagic = n ? ~uint64_t(0) / n + 1 : 0;
    }
    CRntHash(const CRntHash&) = delete;
    CRntHash& operator=(const CRntHash&) = delete;
    // Frees every element and the bucket array.
    ~CRntHash() { Clear(); }

    // The ELF hash of the key's bytes, A-Z folded first unless case-sensitive.
    uint32_t HashString(const char* pKey) const {
        return m_bCaseSensitive ? ElfHashText(pKey) : ElfHashTextFolded(pKey);
    }
    // 0 when the keys are equal: exact bytes when case-sensitive, else ignoring case.
    int CompareKeys(const char* a, const char* b) const {
        if (!m_bCaseSensitive) return CRntString::Compare(a, b);
        if (a == b) return 0;
        if (a == nullptr) return 1;
        if (b == nullptr) return -1;
        return std::strcmp(a, b);
    }

    // Adds an element with a copy of the key at the head of its bucket chain and
    // the tail of the order list; null when memory is exhausted.
    SElement* Insert(const char* pKey, T value) { return InsertElement(CRntString(pKey), std::move(value)); }
    SElement* Insert(const CRntString& sKey, T value) { return InsertElement(sKey, std::move(value)); }

    // The newest element whose key equals pKey by CompareKeys, or null.
    SElement* FindByName(const char* pKey) const {
        uint32_t n = GetBucketCount();
        if (pKey == nullptr || n == 0) return nullptr;
        // Equal keys have equal hashes and lengths, so the text is compared
        // only then, and bytes that match exactly need no folding.
        size_t length = 0;
        uint32_t h = m_bCaseSensitive ? detail::ElfHash<false>(pKey, &length) : detail::ElfHash<true>(pKey, &length);
        for (SElement* e = m_buckets.GetData()[BucketIndex(h)]; e; e = e->m_pBucketNext) {
            if (e->m_uBucketHash != h || size_t(e->m_sKey.GetLength()) != length) continue;
            const char* pText = e->m_sKey.GetText();
            if (m_bCaseSensitive ? std::memcmp(pText, pKey, length) == 0 : detail::EqualsFolded(pText, pKey, length))
                return e;
        }
        return nullptr;
    }
    // The newest element whose key equals sKey: by CRntString::operator== when
    // case-sensitive, else by text without regard to case; null when absent.
    SElement* Find(const CRntString& sKey) const {
        uint32_t n = GetBucketCount();
        if (sKey.GetText() == nullptr || n == 0) return nullptr;
        // The string carries both hashes, so nothing is hashed here.
        uint32_t h = BucketOf(sKey);
        size_t length = size_t(sKey.GetLength());
        const char* pText = sKey.GetText();
        for (SElement* e = m_buckets.GetData()[BucketIndex(h)]; e; e = e->m_pBucketNext) {
            if (e->m_uBucketHash != h || size_t(e->m_sKey.GetLength()) != length) continue;
            // Equal lengths and hashes: the same test as CRntString::operator== (case-sensitive
            // tables, whose bucket hash is the raw one) or as a compare ignoring case.
            if (detail::EqualsFolded(e->m_sKey.GetText(), pText, length)) return e;
        }
        return nullptr;
    }
    // Find, for tables whose value is 8 bytes wide.
    SElement* FindWide(const CRntString& sKey) const { return Find(sKey); }
    // Find, for tables whose value is a whole list.
    SElement* FindList(const CRntString& sKey) const { return Find(sKey); }

    // Unlinks and frees the newest element with this key; false when absent.
    bool Remove(const char* pKey) { return RemoveElement(FindByName(pKey)); }
    bool Remove(const CRntString& sKey) { return RemoveElement(Find(sKey)); }
    // Unlinks and frees an element of this table.
    bool RemoveElement(SElement* pElement) {
        uint32_t n = GetBucketCount();
        if (pElement == nullptr || n == 0) return false;
        SElement** ppChain = &m_buckets.GetData()[BucketOf(pElement->m_sKey) % n];
        if (detail::UnlinkFromChain(ppChain, [pElement](SElement* e) { return e == pElement; }) == nullptr)
            return false;
        m_order.Unlink(pElement);
        FreeElement(pElement);
        return true;
    }
    // Frees every element; the table is empty afterwards.
    void Clear() {
        for (SElement* e = m_order.m_pHead; e;) {
            SElement* next = e->m_pNext;
            FreeElement(e);
            e = next;
        }
        if (m_buckets.GetData())
            std::memset(static_cast<void*>(m_buckets.GetData()), 0, sizeof(SElement*) * GetBucketCount());
        m_order.Reset();
    }
    // Clears out and appends every key in insertion order.
    void CollectKeys(CRntList<CRntString>& out) const {
        out.Clear();
        for (SElement* e = m_order.m_pHead; e; e = e->m_pNext) out.PushBack(e->m_sKey);
    }

    // Number of elements.
    int32_t GetCount() const { return m_order.m_iCount; }
    // The fixed number of buckets.
    uint32_t GetBucketCount() const { return m_buckets.GetData() ? m_buckets.GetCapacity() : 0; }
    // True when keys compare with letter case.
    bool IsCaseSensitive() const { return m_bCaseSensitive != 0; }
    // First element in insertion order, null when empty.
    SElement* GetHead() const { return m_order.m_pHead; }
    // Last element in insertion order, null when empty.
    SElement* GetTail() const { return m_order.m_pTail; }

protected:
    SElement* InsertElement(const CRntString& sKey, T&& value) {
        uint32_t n = GetBucketCount();
        if (n == 0) return nullptr;
        SElement* e = detail::NewFrom<SElement>(nullptr, m_uElementTag, sKey, std::move(value));
        if (e == nullptr) return nullptr;
        g_iNumRntHashElements.fetch_add(1, std::memory_order_relaxed);
        e->m_uBucketHash = BucketOf(e->m_sKey);
        detail::PushOnChain(m_buckets.GetData()[BucketIndex(e->m_uBucketHash)], e);
        m_order.Append(e);
        return e;
    }
    uint32_t BucketOf(const CRntString& sKey) const { return m_bCaseSensitive ? sKey.GetHash() : sKey.GetFoldedHash(); }
    // h modulo the bucket count by one multiplication (exact for every 32-bit h).
    uint32_t BucketIndex(uint32_t h) const {
        uint64_t low = m_uModMagic * h;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * GetBucketCount()) >> 64);
    }
    static void FreeElement(SElement* e) {
        detail::DeleteFrom<SElement>(nullptr, e);
        g_iNumRntHashElements.fetch_sub(1, std::memory_order_relaxed);
    }

private:
    CRntVector<SElement*> m_buckets;
    detail::SOrderList<SElement> m_order;
    uint8_t m_bCaseSensitive;
    uint32_t m_uElementTag;
    uint64_t m_uModMagic;  // 2^64 / bucket count, rounded up
};

}  // namespace base::global
