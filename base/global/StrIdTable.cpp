// The process-wide table of interned texts.
#include "base/global/StrIdTable.h"

#include <cstring>
#include <new>

#include "base/global/Crc32.h"
#include "base/mem/AllocTag.h"
#include "base/mem/FrameAllocator.h"

namespace base::global {

constinit TStrData g_StrIdEmptyEntry{nullptr, 0xFFFFFFFFu, 0, 1, 0, nullptr};

constinit std::atomic<CStrIdTable*> CStrIdTable::s_pTable{nullptr};

namespace {

// The table's own arena, apart from the global allocator's.
alignas(16) unsigned char g_aStrIdArena[CStrIdTable::kArenaBytes];

// Constructed inside the table's construction, so it is destroyed after the table.
mem::CFrameAllocator& GetArena() {
    static mem::CFrameAllocator s_arena(g_aStrIdArena, g_aStrIdArena + sizeof(g_aStrIdArena));
    return s_arena;
}

inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline uint64_t Load4(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The 128-bit product of two words, its halves folded together.
[[gnu::always_inline]] inline uint64_t MulFold(uint64_t a, uint64_t b) {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// A fast 64-bit hash of a text, sixteen bytes per multiply (the side index's
// only): one multiply up to 16 bytes, one more per 16 after, the last 16
// bytes read overlapping the ones before. The length is mixed in, so the
// overlapping reads of two lengths never meet.
[[gnu::always_inline]] inline uint64_t FastTextHash(const char* p, size_t n) {
    constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t kMix = 0xD6E8FEB86659FD93ull;
    uint64_t h = kSeed ^ (n * kMix);
    uint64_t a = 0;
    uint64_t b = 0;
    if (n <= 16) {
        if (n >= 8) {
            a = Load8(p);
            b = Load8(p + n - 8);
        } else if (n >= 4) {
            a = Load4(p);
            b = Load4(p + n - 4);
        } else if (n > 0) {
            a = uint64_t(static_cast<unsigned char>(p[0])) << 16 |
                uint64_t(static_cast<unsigned char>(p[n >> 1])) << 8 | static_cast<unsigned char>(p[n - 1]);
        }
    } else {
        for (size_t i = 0; i + 16 < n; i += 16) h = MulFold(Load8(p + i) ^ kMix, Load8(p + i + 8) ^ h);
        a = Load8(p + n - 16);
        b = Load8(p + n - 8);
    }
    return MulFold(a ^ kMix, b ^ h);
}

// The index keeps the upper half of the hash; its upper 24 bits give the home slot.
uint32_t IndexHash(uint64_t uHash) { return static_cast<uint32_t>(uHash >> 32); }
uint32_t HomeSlot(uint32_t uIndexHash, uint32_t uMask) { return (uIndexHash >> 8) & uMask; }

// An index slot names its entry by its place in the arena: eight-byte units
// from the arena's start, plus one (0 is a free slot).
inline TStrData* EntryOf(uint32_t uRef) { return reinterpret_cast<TStrData*>(g_aStrIdArena + size_t(uRef - 1) * 8); }
inline uint32_t RefOf(const TStrData* pEntry) {
    return static_cast<uint32_t>((reinterpret_cast<const unsigned char*>(pEntry) - g_aStrIdArena) / 8) + 1;
}

// An entry's text follows it in its block (see CreateEntry).
inline const char* TextOf(const TStrData* pEntry) { return reinterpret_cast<const char*>(pEntry + 1); }

// Equal bytes, eight at a time (the last word overlapping), without a call.
inline bool SameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
        uint64_t x, y;
        for (size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) return false;
        }
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The crc index's home slot (CRCs are spread well already).
inline uint32_t CrcHome(uint32_t uCrc, uint32_t uMask) { return (uCrc ^ (uCrc >> 15)) & uMask; }

// An entry's block: the entry and its text with the zero.
inline size_t BlockBytes(int32_t iLength) { return sizeof(TStrData) + size_t(iLength) + 1; }

// Plain count changes: every change is serialised.
inline int32_t CountOf(const TStrData* pEntry) { return pEntry->m_iRefCount.load(std::memory_order_relaxed); }
inline void SetCount(TStrData* pEntry, int32_t iCount) { pEntry->m_iRefCount.store(iCount, std::memory_order_relaxed); }

}  // namespace

CStrIdTable* CStrIdTable::Get() {
    CStrIdTable* p = s_pTable.load(std::memory_order_acquire);
    return p ? p : Create();
}

CStrIdTable* CStrIdTable::Create() {
    // A function-local static gives a thread-safe one-time set-up before main
    // and the table's destruction at exit.
    static CStrIdTable s_table;
    return s_pTable.load(std::memory_order_acquire);
}

CStrIdTable::CStrIdTable() : m_pAllocator(&GetArena()), m_dictionary(kPoolSize, kBuckets, m_pAllocator, true) {
    Init();
    s_pTable.store(this, std::memory_order_release);
}

void CStrIdTable::Init() {
    g_StrIdEmptyEntry.m_pNext = nullptr;
    m_dictionary.Insert(g_StrIdEmptyEntry.m_uCrc, &g_StrIdEmptyEntry);
    void* raw = m_pAllocator->Allocate(sizeof(SIndexSlot) * kIndexInitialSlots, 8, mem::E_ALLOC_RNTHASH);
    if (raw != nullptr) {
        std::memset(raw, 0, sizeof(SIndexSlot) * kIndexInitialSlots);
        m_apIndex = static_cast<SIndexSlot*>(raw);
        m_uIndexMask = kIndexInitialSlots - 1;
    }
    raw = m_pAllocator->Allocate(sizeof(SCrcSlot) * kCrcIndexInitialSlots, 8, mem::E_ALLOC_RNTHASH);
    if (raw != nullptr) {
        std::memset(raw, 0, sizeof(SCrcSlot) * kCrcIndexInitialSlots);
        m_apCrcIndex = static_cast<SCrcSlot*>(raw);
        m_uCrcMask = kCrcIndexInitialSlots - 1;
        CrcIndexInsert(g_StrIdEmptyEntry.m_uCrc, m_dictionary.Find(g_StrIdEmptyEntry.m_uCrc));
    }
}

bool CStrIdTable::TakeReference(TStrData* pEntry) {
    // An entry at 0 is freed in the step that dropped it; never taken back.
    const int32_t count = CountOf(pEntry);
    if (count <= 0) return false;
    SetCount(pEntry, count + 1);
    return true;
}

inline TStrData* CStrIdTable::FindIndexed(const char* pText, int32_t iLength, uint64_t uHash) const {
    // The slot holds part of the hash: only a likely match reads the entry.
    const uint32_t uIndexHash = IndexHash(uHash);
    for (uint32_t i = HomeSlot(uIndexHash, m_uIndexMask);; i = (i + 1) & m_uIndexMask) {
        const SIndexSlot slot = m_apIndex[i];
        if (slot.uRef == 0) return nullptr;
        if (slot.uHash != uIndexHash) continue;
        TStrData* e = EntryOf(slot.uRef);
        if (e->m_iLength == iLength && SameBytes(TextOf(e), pText, size_t(iLength))) return e;
    }
}

TStrData* CStrIdTable::Intern(const char* pText, int32_t iLength) {
    CExclusive exclusive(*this);
    const uint64_t uHash = FastTextHash(pText, size_t(iLength));
    // The index holds live entries only, one per text (an entry on its way out
    // is still there until its last id frees it).
    if (m_apIndex != nullptr) {
        TStrData* e = FindIndexed(pText, iLength, uHash);
        if (e != nullptr && TakeReference(e)) return e;
    }
    return InternLocked(pText, ComputeCrc32(static_cast<uint32_t>(iLength), pText), iLength, uHash);
}

inline CStrIdTable::SElement* CStrIdTable::FindCrc(uint32_t uCrc) const {
    // The index is gone once it could not grow.
    if (m_apCrcIndex == nullptr) return m_dictionary.Find(uCrc);
    for (uint32_t i = CrcHome(uCrc, m_uCrcMask);; i = (i + 1) & m_uCrcMask) {
        const SCrcSlot& slot = m_apCrcIndex[i];
        // A free slot ends the probe: no element has this crc.
        if (slot.pElement == nullptr) return nullptr;
        if (slot.uCrc == uCrc) return slot.pElement;
    }
}

void CStrIdTable::CrcIndexInsert(uint32_t uCrc, SElement* pElement) {
    // The index is gone once it could not grow; an element always comes with its crc.
    if (m_apCrcIndex == nullptr || pElement == nullptr) return;
    if ((m_uCrcCount + 1) * 2 > m_uCrcMask + 1 && !CrcIndexGrow()) return CrcIndexDrop();
    uint32_t i = CrcHome(uCrc, m_uCrcMask);
    while (m_apCrcIndex[i].pElement != nullptr) i = (i + 1) & m_uCrcMask;
    m_apCrcIndex[i] = SCrcSlot{uCrc, pElement};
    ++m_uCrcCount;
}

bool CStrIdTable::CrcIndexGrow() {
    const uint32_t slots = (m_uCrcMask + 1) * 2;
    auto* grown = static_cast<SCrcSlot*>(m_pAllocator->Allocate(sizeof(SCrcSlot) * slots, 8, mem::E_ALLOC_RNTHASH));
    // The arena is full: the caller drops the index.
    if (grown == nullptr) return false;
    std::memset(static_cast<void*>(grown), 0, sizeof(SCrcSlot) * slots);
    for (uint32_t k = 0; k <= m_uCrcMask; ++k) {
        if (m_apCrcIndex[k].pElement == nullptr) continue;
        uint32_t i = CrcHome(m_apCrcIndex[k].uCrc, slots - 1);
        while (grown[i].pElement != nullptr) i = (i + 1) & (slots - 1);
        grown[i] = m_apCrcIndex[k];
    }
    m_pAllocator->Free(m_apCrcIndex);
    m_apCrcIndex = grown;
    m_uCrcMask = slots - 1;
    return true;
}

void CStrIdTable::CrcIndexDrop() {
    // No room to grow: the dictionary's buckets are walked from now on.
    m_pAllocator->Free(m_apCrcIndex);
    m_apCrcIndex = nullptr;
    m_uCrcMask = 0;
    m_uCrcCount = 0;
}

void CStrIdTable::CrcIndexRemove(uint32_t uCrc) {
    // The index is gone once it could not grow.
    if (m_apCrcIndex == nullptr) return;
    uint32_t i = CrcHome(uCrc, m_uCrcMask);
    while (m_apCrcIndex[i].uCrc != uCrc || m_apCrcIndex[i].pElement == nullptr) {
        // A free slot ends the probe: the crc is not indexed.
        if (m_apCrcIndex[i].pElement == nullptr) return;
        i = (i + 1) & m_uCrcMask;
    }
    // Backward-shift deletion, as in the text index.
    for (uint32_t j = (i + 1) & m_uCrcMask;; j = (j + 1) & m_uCrcMask) {
        if (m_apCrcIndex[j].pElement == nullptr) break;
        const uint32_t home = CrcHome(m_apCrcIndex[j].uCrc, m_uCrcMask);
        if (((j - home) & m_uCrcMask) >= ((j - i) & m_uCrcMask)) {
            m_apCrcIndex[i] = m_apCrcIndex[j];
            i = j;
        }
    }
    m_apCrcIndex[i] = SCrcSlot{0, nullptr};
    --m_uCrcCount;
}

void* CStrIdTable::AllocateBlock(int32_t iLength) {
    const size_t bytes = BlockBytes(iLength);
    const size_t cls = (bytes + kBlockStep - 1) / kBlockStep;
    if (cls < kBlockClasses) {
        if (void* p = m_apFreeBlocks[cls]) {
            std::memcpy(&m_apFreeBlocks[cls], p, sizeof(void*));
            return p;
        }
    }
    const size_t size = cls < kBlockClasses ? cls * kBlockStep : bytes;
    void* raw = m_pAllocator->Allocate(size, 8, mem::E_ALLOC_UNKNOW);
    // Blocks waiting in the lists may make the room.
    if (raw == nullptr && ReturnBlocks()) raw = m_pAllocator->Allocate(size, 8, mem::E_ALLOC_UNKNOW);
    return raw;
}

void CStrIdTable::FreeBlock(TStrData* pEntry) {
    const size_t cls = (BlockBytes(pEntry->m_iLength) + kBlockStep - 1) / kBlockStep;
    pEntry->~TStrData();
    if (cls >= kBlockClasses) return m_pAllocator->Free(pEntry);
    void* p = pEntry;
    std::memcpy(p, &m_apFreeBlocks[cls], sizeof(void*));
    m_apFreeBlocks[cls] = p;
}

bool CStrIdTable::ReturnBlocks() {
    bool bAny = false;
    for (void*& head : m_apFreeBlocks) {
        while (void* p = head) {
            std::memcpy(&head, p, sizeof(void*));
            m_pAllocator->Free(p);
            bAny = true;
        }
    }
    return bAny;
}

void CStrIdTable::IndexInsert(TStrData* pEntry, uint32_t uIndexHash) {
    if (m_apIndex == nullptr) return;
    if ((m_uIndexCount + 1) * 2 > m_uIndexMask + 1 && !IndexGrow()) {
        // No room to grow: the index is dropped and lookups take the CRC path.
        m_pAllocator->Free(m_apIndex);
        m_apIndex = nullptr;
        m_uIndexMask = 0;
        m_uIndexCount = 0;
        return;
    }
    uint32_t i = HomeSlot(uIndexHash, m_uIndexMask);
    while (m_apIndex[i].uRef != 0) i = (i + 1) & m_uIndexMask;
    m_apIndex[i] = SIndexSlot{RefOf(pEntry), uIndexHash};
    ++m_uIndexCount;
}

bool CStrIdTable::IndexGrow() {
    uint32_t slots = (m_uIndexMask + 1) * 2;
    auto* grown = static_cast<SIndexSlot*>(m_pAllocator->Allocate(sizeof(SIndexSlot) * slots, 8, mem::E_ALLOC_RNTHASH));
    if (grown == nullptr) return false;
    std::memset(static_cast<void*>(grown), 0, sizeof(SIndexSlot) * slots);
    for (uint32_t k = 0; k <= m_uIndexMask; ++k) {
        if (m_apIndex[k].uRef == 0) continue;
        uint32_t i = HomeSlot(m_apIndex[k].uHash, slots - 1);
        while (grown[i].uRef != 0) i = (i + 1) & (slots - 1);
        grown[i] = m_apIndex[k];
    }
    m_pAllocator->Free(m_apIndex);
    m_apIndex = grown;
    m_uIndexMask = slots - 1;
    return true;
}

void CStrIdTable::IndexRemove(TStrData* pEntry, uint32_t uIndexHash) {
    if (m_apIndex == nullptr) return;
    uint32_t i = HomeSlot(uIndexHash, m_uIndexMask);
    const uint32_t uRef = RefOf(pEntry);
    while (m_apIndex[i].uRef != uRef) {
        if (m_apIndex[i].uRef == 0) return;
        i = (i + 1) & m_uIndexMask;
    }
    // Backward-shift deletion keeps every probe run unbroken.
    for (uint32_t j = (i + 1) & m_uIndexMask;; j = (j + 1) & m_uIndexMask) {
        if (m_apIndex[j].uRef == 0) break;
        uint32_t home = HomeSlot(m_apIndex[j].uHash, m_uIndexMask);
        // The slot may move into the hole when its home does not lie in (i, j].
        if (((j - home) & m_uIndexMask) >= ((j - i) & m_uIndexMask)) {
            m_apIndex[i] = m_apIndex[j];
            i = j;
        }
    }
    m_apIndex[i] = SIndexSlot{0, 0};
    --m_uIndexCount;
}

CStrIdTable::~CStrIdTable() {
    CExclusive exclusive(*this);
    s_pTable.store(nullptr, std::memory_order_release);
}

TStrData* CStrIdTable::Intern(const char* pText, uint32_t uCrc, int32_t iLength) {
    CExclusive exclusive(*this);
    return InternLocked(pText, uCrc, iLength, FastTextHash(pText, size_t(iLength)));
}

TStrData* CStrIdTable::InternLocked(const char* pText, uint32_t uCrc, int32_t iLength, uint64_t uHash) {
    SElement* element = FindCrc(uCrc);
    for (TStrData* e = element ? element->m_value : nullptr; e; e = e->m_pNext) {
        if (e->m_iLength != iLength || std::memcmp(e->m_pText, pText, size_t(iLength)) != 0) continue;
        if (TakeReference(e)) return e;
    }
    return CreateIn(element, pText, uCrc, iLength, uHash);
}

TStrData* CStrIdTable::FindEntry(uint32_t uCrc, const char* pText, int32_t iLength) {
    SElement* element = FindCrc(uCrc);
    for (TStrData* e = element ? element->m_value : nullptr; e; e = e->m_pNext) {
        if (e->m_iLength == iLength && (iLength == 0 || std::memcmp(e->m_pText, pText, size_t(iLength)) == 0)) return e;
    }
    return nullptr;
}

TStrData* CStrIdTable::CreateEntry(const char* pText, uint32_t uCrc, int32_t iLength) {
    return CreateIn(FindCrc(uCrc), pText, uCrc, iLength, FastTextHash(pText, size_t(iLength)));
}

TStrData* CStrIdTable::CreateIn(SElement* pElement, const char* pText, uint32_t uCrc, int32_t iLength, uint64_t uHash) {
    // The text follows its entry in one block: a look-up touches one place.
    void* raw = AllocateBlock(iLength);
    if (raw == nullptr) return nullptr;
    char* copy = reinterpret_cast<char*>(static_cast<TStrData*>(raw) + 1);
    std::memcpy(copy, pText, size_t(iLength));
    copy[iLength] = '\0';
    TStrData* entry = ::new (raw) TStrData{copy, uCrc, iLength, 1, IndexHash(uHash), nullptr};
    if (pElement != nullptr) {
        TStrData* last = pElement->m_value;
        while (last->m_pNext) last = last->m_pNext;
        last->m_pNext = entry;
    } else if (SElement* added = m_dictionary.Insert(uCrc, entry)) {
        CrcIndexInsert(uCrc, added);
    } else {
        FreeBlock(entry);
        return nullptr;
    }
    // An entry on its way out leaves the index to the new entry of its text.
    if (m_apIndex != nullptr) {
        if (TStrData* old = FindIndexed(copy, iLength, uHash)) IndexRemove(old, old->m_uIndexHash);
        IndexInsert(entry, entry->m_uIndexHash);
    }
    return entry;
}

void CStrIdTable::ReleaseEntry(TStrData* pEntry) {
    if (pEntry == nullptr || pEntry == &g_StrIdEmptyEntry) return;
    SElement* element = FindCrc(pEntry->m_uCrc);
    if (element == nullptr) return;
    TStrData* prev = nullptr;
    for (TStrData* e = element->m_value; e; prev = e, e = e->m_pNext) {
        if (e != pEntry) continue;
        IndexRemove(e, e->m_uIndexHash);
        if (prev) {
            prev->m_pNext = e->m_pNext;
        } else if (e->m_pNext) {
            // The rest of the chain stays registered under the same crc.
            element->m_value = e->m_pNext;
        } else {
            CrcIndexRemove(e->m_uCrc);
            m_dictionary.Remove(e->m_uCrc);
        }
        e->m_pText = nullptr;
        FreeBlock(e);
        return;
    }
}

}  // namespace base::global
