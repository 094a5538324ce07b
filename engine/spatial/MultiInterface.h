// CMultiInterface: the interface table of IMultiInterface: class names hashed
// (ELF hash) into 10 buckets of chained elements. The buckets are allocated at
// construction, each element when its name is added (tag E_ALLOC_RNTHASH).
// Names are at most 63 characters and compare case-sensitively; a longer name
// is refused, never cut.
#pragma once

#include <cstdint>

#include "engine/spatial/IMultiInterface.h"

namespace engine::utils {

class CMultiInterface : public virtual IMultiInterface {
public:
    // Longest name the table keeps.
    static constexpr unsigned kMaxNameLength = 63;
    // Buckets of every table.
    static constexpr unsigned kBucketCount = 10;

    // An empty table with its buckets.
    CMultiInterface();
    // Frees every element and the buckets.
    ~CMultiInterface() override;

    CMultiInterface(const CMultiInterface&) = delete;
    CMultiInterface& operator=(const CMultiInterface&) = delete;

    // The pointer registered under the name; null when absent or the table is busy.
    void* GetInterface(const char* pName) override;
    // Registers the pointer; false for a taken, null or too long name, or a busy table.
    bool AddInterface(const char* pName, void* pPointer) override;

    // Number of registered names.
    unsigned GetInterfaceCount() const { return m_uElementCount; }

    // ELF hash of a name.
    static uint32_t HashName(const char* pName);

private:
    struct SElement {
        void* m_pPointer;
        char m_szName[kMaxNameLength + 1];
        SElement* m_pNext;
    };

    // Bucket of a name.
    SElement** BucketOf(const char* pName) const;

    bool m_bBusy = false;
    unsigned m_uBucketCount = kBucketCount;
    unsigned m_uElementCount = 0;
    SElement** m_ppBuckets = nullptr;
};

}  // namespace engine::utils
