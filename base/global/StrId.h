// CStrId: interned text. One shared, counted entry per distinct text (letter
// case counts), so comparing two ids is one pointer compare and copying one is
// one increment. The empty text shares an entry that is never freed, so a
// default id costs nothing and needs no table. Safe to use before main and
// from the pack loader's thread.
#pragma once

#include <cstdint>

#include "base/global/TStrData.h"

namespace base::global {

class CStrId {
public:
    // The empty id.
    constexpr CStrId() noexcept : m_pData(&g_StrIdEmptyEntry) {}
    // Interns a text; null or "" gives the empty id.
    CStrId(const char* pText);
    // Interns the first iLength bytes of pText (no zero needed after them).
    CStrId(const char* pText, int32_t iLength);
    // Shares the other's entry.
    CStrId(const CStrId& other) noexcept : m_pData(other.m_pData) {
        if (m_pData != &g_StrIdEmptyEntry) AddReference(m_pData);
    }
    // Takes the other's reference; the other becomes the empty id.
    CStrId(CStrId&& other) noexcept : m_pData(other.m_pData) { other.m_pData = &g_StrIdEmptyEntry; }
    // Shares the other's entry and releases the old one.
    CStrId& operator=(const CStrId& other) noexcept {
        if (other.m_pData != m_pData) {
            if (other.m_pData != &g_StrIdEmptyEntry) AddReference(other.m_pData);
            if (m_pData != &g_StrIdEmptyEntry) Release(m_pData);
            m_pData = other.m_pData;
        }
        return *this;
    }
    // Takes the other's reference and releases the old one; the other becomes the empty id.
    CStrId& operator=(CStrId&& other) noexcept {
        if (this != &other) {
            if (m_pData != &g_StrIdEmptyEntry) Release(m_pData);
            m_pData = other.m_pData;
            other.m_pData = &g_StrIdEmptyEntry;
        }
        return *this;
    }
    // Releases the entry; its last id frees it.
    ~CStrId() {
        if (m_pData != &g_StrIdEmptyEntry) Release(m_pData);
    }

    // Same entry.
    bool operator==(const CStrId& other) const { return m_pData == other.m_pData; }
    bool operator!=(const CStrId& other) const { return m_pData != other.m_pData; }

    // The text; null only for the empty id.
    const char* GetText() const { return m_pData->m_pText; }
    // The text, or "" for the empty id (never null).
    const char* CStr() const { return m_pData->m_pText ? m_pData->m_pText : ""; }
    // CRC-32 of the text without the final inversion (0xFFFFFFFF for the empty id).
    uint32_t GetCrc() const { return m_pData->m_uCrc; }
    // Number of characters.
    int32_t GetLength() const { return m_pData->m_iLength; }
    // True for the empty id.
    bool IsEmpty() const { return m_pData == &g_StrIdEmptyEntry; }
    // The shared entry.
    const TStrData* GetData() const { return m_pData; }
    // Ids sharing this entry (1 for the empty id, whose count is not kept).
    int32_t GetRefCount() const { return m_pData->m_iRefCount.load(std::memory_order_relaxed); }
    // True when the other id's text occurs in this one's, byte for byte; false
    // for the empty id, true when the other is the empty id.
    bool Contains(const CStrId& other) const;

private:
    // One id more or fewer of an entry other than the empty one (the copy or
    // drop itself checks for the empty id, without a call).
    static void AddReference(TStrData* pData) noexcept;
    static void Release(TStrData* pData) noexcept;

    TStrData* m_pData;
};

// Dictionaries key ids by their CRC.
inline uint64_t DictionaryKeyHash(const CStrId& id) { return id.GetCrc(); }

}  // namespace base::global
