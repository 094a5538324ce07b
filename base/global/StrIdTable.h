// CStrIdTable: the process-wide table of interned texts, created on first use
// (in practice by a static initialiser before main) and destroyed at exit.
// Entries are keyed by CRC-32 in a pooled dictionary (2,500 pre-allocated
// elements, 101 buckets) with a chain per CRC; entries, each with its text
// behind it, come from a
// block heap of the table's own over a static 4 MiB arena. The pack loader's
// thread interns too, so every change of the table and of the counts is
// serialised by the table's lock, and the counts change with plain loads and
// stores. The lock (CBiasedLock) is biased to the thread that made the table:
// that thread enters without an atomic exchange while no other thread works
// on the table.
// A side index, an open-addressed table of the live entries by a fast hash of
// their bytes, finds a text already interned without computing its CRC; the
// CRC is computed only for a new text, and stays the entry's key. A second
// one finds the dictionary's element of a CRC without walking its bucket (the
// 101 buckets hold thousands of ids). Freed entry blocks of up to 512 bytes
// wait in lists by size for the next new text, so that interning and
// dropping a text does not go to the block heap; the heap gets them back when
// it runs out.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/global/RntPooledDictionary.h"
#include "base/global/TStrData.h"
#include "base/thread/BiasedLock.h"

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
    // One more id of a live entry (a copy).
    void AddReference(TStrData* pEntry) {
        if (pEntry == nullptr || pEntry == &g_StrIdEmptyEntry) return;
        CExclusive exclusive(*this);
        pEntry->m_iRefCount.store(pEntry->m_iRefCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    // One id fewer; the entry is freed when none is left.
    void Release(TStrData* pEntry) {
        if (pEntry == nullptr || pEntry == &g_StrIdEmptyEntry) [[unlikely]]
            return;
        CExclusive exclusive(*this);
        const int32_t count = pEntry->m_iRefCount.load(std::memory_order_relaxed) - 1;
        pEntry->m_iRefCount.store(count, std::memory_order_relaxed);
        if (count <= 0) ReleaseEntry(pEntry);
    }

    // The table's entries are the holder's alone while it lives (the table's lock held).
    class CExclusive : public std::lock_guard<thread::CBiasedLock> {
    public:
        explicit CExclusive(CStrIdTable& table) : std::lock_guard<thread::CBiasedLock>(table.m_lock) {}
    };

    // The first entry with these bytes, or null. Caller holds a CExclusive.
    TStrData* FindEntry(uint32_t uCrc, const char* pText, int32_t iLength);
    // A new entry with count 1 at the end of its crc's chain; null when exhausted. Caller holds a CExclusive.
    TStrData* CreateEntry(const char* pText, uint32_t uCrc, int32_t iLength);
    // Unlinks and frees an entry whose count reached 0. Caller holds a CExclusive.
    void ReleaseEntry(TStrData* pEntry);

    // The entry every empty id shares.
    static TStrData* GetEmptyEntry() { return &g_StrIdEmptyEntry; }
    // The table's own allocator.
    mem::IAllocator* GetAllocator() const { return m_pAllocator; }
    // Distinct CRCs registered (the empty entry's included).
    int32_t GetCrcCount() {
        CExclusive exclusive(*this);
        return m_dictionary.GetCount();
    }
    // True when the owner's steps go without the mutex (the barrier is there).
    bool HasOwnerSteps() const { return thread::CBiasedLock::IsBiased(); }

    CStrIdTable(const CStrIdTable&) = delete;
    CStrIdTable& operator=(const CStrIdTable&) = delete;

private:
    CStrIdTable();
    ~CStrIdTable();
    static CStrIdTable* Create();
    // Registers the empty entry under its crc.
    void Init();

    using SElement = CRntPooledDictionary<uint32_t, TStrData*>::SElement;

    // Intern inside a CExclusive; uHash is the text's fast hash.
    TStrData* InternLocked(const char* pText, uint32_t uCrc, int32_t iLength, uint64_t uHash);
    // CreateEntry with the crc's element (null when the crc is new) and the text's fast hash.
    TStrData* CreateIn(SElement* pElement, const char* pText, uint32_t uCrc, int32_t iLength, uint64_t uHash);
    // The dictionary's element of a crc, or null. Caller holds the lock.
    SElement* FindCrc(uint32_t uCrc) const;
    // Crc-index maintenance; a full or missing index only costs speed. Caller holds the lock.
    void CrcIndexInsert(uint32_t uCrc, SElement* pElement);
    void CrcIndexRemove(uint32_t uCrc);
    bool CrcIndexGrow();
    void CrcIndexDrop();
    // An entry's block (entry and text), from the lists of freed blocks or the
    // table's allocator; null when exhausted. Caller holds the lock.
    void* AllocateBlock(int32_t iLength);
    void FreeBlock(TStrData* pEntry);
    // Every waiting block back to the table's allocator; false when none waited.
    bool ReturnBlocks();
    // The live entry with these bytes through the side index, or null. Caller holds a CExclusive.
    TStrData* FindIndexed(const char* pText, int32_t iLength, uint64_t uHash) const;
    // One more reference to a live entry; false when its count already fell to 0. Inside a CExclusive.
    static bool TakeReference(TStrData* pEntry);
    // Side-index maintenance; a full or missing index only costs speed. Caller holds the lock.
    void IndexInsert(TStrData* pEntry, uint32_t uIndexHash);
    void IndexRemove(TStrData* pEntry, uint32_t uIndexHash);
    bool IndexGrow();

    static constexpr uint32_t kIndexInitialSlots = 4096;
    static constexpr uint32_t kCrcIndexInitialSlots = 2048;
    // Freed blocks wait by size in steps of 16 bytes, up to 512.
    static constexpr uint32_t kBlockStep = 16;
    static constexpr uint32_t kBlockClasses = 512 / kBlockStep + 1;

    static std::atomic<CStrIdTable*> s_pTable;

    // One slot of the side index: a live entry (its place in the table's arena,
    // 0 for none) and the upper half of the fast hash of its text.
    struct SIndexSlot {
        uint32_t uRef;
        uint32_t uHash;
    };

    SIndexSlot* m_apIndex = nullptr;  // side index, m_uIndexMask + 1 slots
    uint32_t m_uIndexMask = 0;
    uint32_t m_uIndexCount = 0;

    // One slot of the crc index: a crc and its dictionary element (null: a free slot).
    struct SCrcSlot {
        uint32_t uCrc;
        SElement* pElement;
    };
    SCrcSlot* m_apCrcIndex = nullptr;  // m_uCrcMask + 1 slots
    uint32_t m_uCrcMask = 0;
    uint32_t m_uCrcCount = 0;

    // Freed blocks by size class, linked through their first word.
    void* m_apFreeBlocks[kBlockClasses] = {};

    mem::IAllocator* m_pAllocator;
    CRntPooledDictionary<uint32_t, TStrData*> m_dictionary;
    thread::CBiasedLock m_lock;  // biased to the thread that made the table
};

}  // namespace base::global
