// The process-wide table of interned texts.
#include "base/global/StrIdTable.h"

#include <cstring>
#include <new>

#include "base/mem/AllocTag.h"
#include "base/mem/FrameAllocator.h"

namespace base::global {

constinit TStrData g_StrIdEmptyEntry{nullptr, 0xFFFFFFFFu, 0, 1, nullptr};

constinit std::atomic<CStrIdTable*> CStrIdTable::s_pTable{nullptr};

namespace {

// The table's own arena, apart from the global allocator's.
alignas(16) unsigned char g_aStrIdArena[CStrIdTable::kArenaBytes];

// Constructed inside the table's construction, so it is destroyed after the table.
mem::CFrameAllocator& GetArena() {
    static mem::CFrameAllocator s_arena(g_aStrIdArena, g_aStrIdArena + sizeof(g_aStrIdArena));
    return s_arena;
}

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
}

CStrIdTable::~CStrIdTable() {
    std::lock_guard<std::mutex> guard(m_lock);
    s_pTable.store(nullptr, std::memory_order_release);
}

TStrData* CStrIdTable::Intern(const char* pText, uint32_t uCrc, int32_t iLength) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto* element = m_dictionary.Find(uCrc);
    for (TStrData* e = element ? element->m_value : nullptr; e; e = e->m_pNext) {
        if (e->m_iLength != iLength || std::memcmp(e->m_pText, pText, size_t(iLength)) != 0) continue;
        // An entry whose count already fell to 0 is on its way out: its last id
        // frees it under this lock, so it is never taken back.
        int32_t count = e->m_iRefCount.load(std::memory_order_relaxed);
        while (count > 0 && !e->m_iRefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
        }
        if (count > 0) return e;
    }
    return CreateEntry(pText, uCrc, iLength);
}

void CStrIdTable::Release(TStrData* pEntry) {
    std::lock_guard<std::mutex> guard(m_lock);
    ReleaseEntry(pEntry);
}

TStrData* CStrIdTable::FindEntry(uint32_t uCrc, const char* pText, int32_t iLength) {
    auto* element = m_dictionary.Find(uCrc);
    for (TStrData* e = element ? element->m_value : nullptr; e; e = e->m_pNext) {
        if (e->m_iLength == iLength && (iLength == 0 || std::memcmp(e->m_pText, pText, size_t(iLength)) == 0)) return e;
    }
    return nullptr;
}

TStrData* CStrIdTable::CreateEntry(const char* pText, uint32_t uCrc, int32_t iLength) {
    char* copy = static_cast<char*>(m_pAllocator->Allocate(size_t(iLength) + 1, 4, mem::E_ALLOC_UNKNOW));
    void* raw = m_pAllocator->Allocate(sizeof(TStrData), 4, mem::E_ALLOC_UNKNOW);
    if (copy == nullptr || raw == nullptr) {
        m_pAllocator->Free(copy);
        m_pAllocator->Free(raw);
        return nullptr;
    }
    std::memcpy(copy, pText, size_t(iLength));
    copy[iLength] = '\0';
    TStrData* entry = ::new (raw) TStrData{copy, uCrc, iLength, 1, nullptr};
    if (auto* element = m_dictionary.Find(uCrc)) {
        TStrData* last = element->m_value;
        while (last->m_pNext) last = last->m_pNext;
        last->m_pNext = entry;
    } else if (m_dictionary.Insert(uCrc, entry) == nullptr) {
        entry->~TStrData();
        m_pAllocator->Free(raw);
        m_pAllocator->Free(copy);
        return nullptr;
    }
    return entry;
}

void CStrIdTable::ReleaseEntry(TStrData* pEntry) {
    if (pEntry == nullptr || pEntry == &g_StrIdEmptyEntry) return;
    auto* element = m_dictionary.Find(pEntry->m_uCrc);
    if (element == nullptr) return;
    TStrData* prev = nullptr;
    for (TStrData* e = element->m_value; e; prev = e, e = e->m_pNext) {
        if (e != pEntry) continue;
        if (prev) {
            prev->m_pNext = e->m_pNext;
        } else {
            // The rest of the chain stays registered under the same crc.
            m_dictionary.Remove(e->m_uCrc);
            if (e->m_pNext) m_dictionary.Insert(e->m_uCrc, e->m_pNext);
        }
        m_pAllocator->Free(e->m_pText);
        e->m_pText = nullptr;
        e->~TStrData();
        m_pAllocator->Free(e);
        return;
    }
}

}  // namespace base::global
