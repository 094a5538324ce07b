// CStrIdTable: the process-wide table of interned texts, created on first use
// (in practice by a static initialiser before main) and destroyed at exit.
// Entries are keyed by CRC-32 in a pooled dictionary (2,500 pre-allocated
// elements, 101 buckets) with a chain per CRC; texts and entries come from a
// block heap of the table's own over a static 4 MiB arena. One lock guards the
// dictionary and the chains: the pack loader's thread interns too.
// A side index, an open-addressed table of the live entries by a fast hash of
// their bytes, finds a text already interned without computing its CRC; the
// CRC is computed only for a new text, and stays the entry's key.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/global/RntPooledDictionary.h"
#include "base/global/TStrData.h"

namespace base::mem {
class IAllocator;
}

namespace base::global {

class CStrIdTable {
public:
    static constexpr uint32_t kPoolSize = 2500;
    static constexpr uint32_t kBuckets = 101;
    static constexpr uint32_t kArenaBytes = 4u * 1024u * 1024u;

    // The table, set up on first use; null only after it was destroyed at exit.
    static CStrIdTable* Get();
    // The table when it exists (creates nothing).
    static CStrIdTable* GetIfAlive() { return s_pTable.load(std::memory_order_acquire); }

    // The live entry with these bytes with one more reference, or a new entry
    // with count 1; null when the table's memory is exhausted.
    TStrData* Intern(const char* pText, uint32_t uCrc, int32_t iLength);
    // Intern, with the CRC computed only when the text is new.
    TStrData* Intern(const char* pText, int32_t iLength);
    // Frees an entry whose count dropped to 0.
    void Release(TStrData* pEntry);

    // The first entry with these bytes, or null. Caller holds the lock.
    TStrData* FindEntry(uint32_t uCrc, const char* pText, int32_t iLength);
    // A new entry with count 1 at the end of its crc's chain; null when exhausted. Caller holds the lock.
    TStrData* CreateEntry(const char* pText, uint32_t uCrc, int32_t iLength);
    // Unlinks and frees an entry whose count reached 0. Caller holds the lock.
    void ReleaseEntry(TStrData* pEntry);

    // The entry every empty id shares.
    static TStrData* GetEmptyEntry() { return &g_StrIdEmptyEntry; }
    // The table's own allocator.
    mem::IAllocator* GetAllocator() const { return m_pAllocator; }
    // The lock of the dictionary and the chains.
    std::mutex& GetLock() { return m_lock; }
    // Distinct CRCs registered (the empty entry's included).
    int32_t GetCrcCount() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_dictionary.GetCount();
    }

    CStrIdTable(const CStrIdTable&) = delete;
    CStrIdTable& operator=(const CStrIdTable&) = delete;

private:
    CStrIdTable();
    ~CStrIdTable();
    static CStrIdTable* Create();
    // Registers the empty entry under its crc.
    void Init();

    // Intern with the lock held.
    TStrData* InternLocked(const char* pText, uint32_t uCrc, int32_t iLength);
    // The live entry with these bytes through the side index, or null. Caller holds the lock.
    TStrData* FindIndexed(const char* pText, int32_t iLength, uint64_t uHash) const;
    // One more reference to a live entry; false when its count already fell to 0.
    static bool AddReference(TStrData* pEntry);
    // Side-index maintenance; a full or missing index only costs speed. Caller holds the lock.
    void IndexInsert(TStrData* pEntry, uint64_t uHash);
    void IndexRemove(TStrData* pEntry, uint64_t uHash);
    bool IndexGrow();

    static constexpr uint32_t kIndexInitialSlots = 4096;

    static std::atomic<CStrIdTable*> s_pTable;

    // One slot of the side index: a live entry and the fast hash of its text.
    struct SIndexSlot {
        TStrData* pEntry;
        uint64_t uHash;
    };

    SIndexSlot* m_apIndex = nullptr;  // side index, m_uIndexMask + 1 slots
    uint32_t m_uIndexMask = 0;
    uint32_t m_uIndexCount = 0;

    mem::IAllocator* m_pAllocator;
    CRntPooledDictionary<uint32_t, TStrData*> m_dictionary;
    std::mutex m_lock;
};

}  // namespace base::global
