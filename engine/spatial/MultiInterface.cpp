// Hashed name table of CMultiInterface.
#include "engine/spatial/MultiInterface.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

namespace engine::utils {

// Keeps a chained hash table from interface names to pointers, with a fixed number of buckets that
// start out null. AddInterface and GetInterface both reach a chain through BucketOf and compare
// the full name, since different names can share a bucket. The busy flag makes a nested call fail
// instead of walking a chain in use. The table owns its elements and copies of the names, but not
// the registered pointers, which the destructor leaves alone.
CMultiInterface::CMultiInterface() {
    void* p = base::mem::MemAlloc(sizeof(SElement*) * m_uBucketCount, 0, base::mem::E_ALLOC_RNTHASH);
    PROJECT_GUARD(p != nullptr, "spatial");
    std::memset(p, 0, sizeof(SElement*) * m_uBucketCount);
    m_ppBuckets = static_cast<SElement**>(p);
}

// Without buckets (their allocation failed) the table is empty: nothing to free, find or add.
CMultiInterface::~CMultiInterface() {
    if (m_ppBuckets == nullptr) return;
    for (unsigned i = 0; i < m_uBucketCount; ++i) {
        for (SElement* e = m_ppBuckets[i]; e != nullptr;) {
            // Read before the delete, since the link lives inside the element.
            SElement* next = e->m_pNext;
            base::mem::Delete(e);
            e = next;
        }
    }
    base::mem::MemFree(m_ppBuckets);
}

uint32_t CMultiInterface::HashName(const char* pName) {
    uint32_t h = 0;
    // Read as unsigned, so bytes above 127 add a positive value.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(pName); *c != 0; ++c) {
        h = (h << 4) + *c;
        // Folds the top four bits into bits 4 to 7 and clears them, so the next shift loses
        // nothing. A short name never gets here: "AB" gives 0x41, then 0x410 + 0x42 = 0x452, or
        // 1106, which falls in bucket 6 of 10.
        if ((h & 0xF0000000u) != 0) h = (h ^ ((h >> 24) & 0xF0u)) & 0x0FFFFFFFu;
    }
    return h;
}

CMultiInterface::SElement** CMultiInterface::BucketOf(const char* pName) const {
    return &m_ppBuckets[(HashName(pName) & 0x7FFFFFFFu) % m_uBucketCount];
}

// A busy table (a lookup from inside a lookup), no name or no buckets: no answer.
void* CMultiInterface::GetInterface(const char* pName) {
    if (m_bBusy || pName == nullptr || m_ppBuckets == nullptr) return nullptr;
    m_bBusy = true;
    void* found = nullptr;
    for (SElement* e = *BucketOf(pName); e != nullptr; e = e->m_pNext) {
        if (std::strcmp(e->m_szName, pName) == 0) {
            found = e->m_pPointer;
            break;
        }
    }
    m_bBusy = false;
    return found;
}

bool CMultiInterface::AddInterface(const char* pName, void* pPointer) {
    if (m_bBusy || pName == nullptr || m_ppBuckets == nullptr) return false;
    const size_t length = std::strlen(pName);
    if (length > kMaxNameLength) return false;
    m_bBusy = true;
    // Points at the link to fill, so an empty bucket and the end of a chain are handled alike.
    SElement** link = BucketOf(pName);
    for (; *link != nullptr; link = &(*link)->m_pNext) {
        if (std::strcmp((*link)->m_szName, pName) == 0) {
            // Every exit from here on must clear the flag, or the table would refuse all later
            // calls.
            m_bBusy = false;
            return false;
        }
    }
    SElement* e = base::mem::New<SElement>(base::mem::E_ALLOC_RNTHASH);
    if (e == nullptr) {
        m_bBusy = false;
        return false;
    }
    e->m_pPointer = pPointer;
    std::memcpy(e->m_szName, pName, length + 1);
    e->m_pNext = nullptr;
    *link = e;
    ++m_uElementCount;
    m_bBusy = false;
    return true;
}

}  // namespace engine::utils
