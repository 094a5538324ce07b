// CInputEventList: a named list of a fixed capacity whose storage is allocated
// once (tag E_ALLOC_LOGIC). Appending to a full list drops the element.
// Consumers empty it by setting the count to 0.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"

template <class T>
class CInputEventList {
public:
    CInputEventList(const char* pName, int32_t iCapacity)
        : m_sName(pName),
          m_iCapacity(iCapacity),
          m_pItems(base::mem::NewArray<T>(static_cast<size_t>(iCapacity), base::mem::E_ALLOC_LOGIC)) {
        if (m_pItems == nullptr) m_iCapacity = 0;
    }
    CInputEventList(const CInputEventList&) = delete;
    CInputEventList& operator=(const CInputEventList&) = delete;
    ~CInputEventList() { base::mem::DeleteArray(m_pItems); }

    // Appends the element; false (and nothing stored) when the list is full.
    bool Append(const T& item) {
        if (m_iCount >= m_iCapacity) return false;
        m_pItems[m_iCount++] = item;
        return true;
    }
    // Keeps only the last iKeep elements.
    void KeepLast(int32_t iKeep) {
        if (iKeep < 0) iKeep = 0;
        if (m_iCount <= iKeep) return;
        const int32_t iFirst = m_iCount - iKeep;
        for (int32_t i = 0; i < iKeep; ++i) m_pItems[i] = m_pItems[iFirst + i];
        m_iCount = iKeep;
    }
    void Clear() { m_iCount = 0; }
    // Sets the count (a consumer that read the list sets 0); clamped to the capacity.
    void SetCount(int32_t iCount) { m_iCount = iCount < 0 ? 0 : (iCount > m_iCapacity ? m_iCapacity : iCount); }

    const base::global::CRntString& GetName() const { return m_sName; }
    int32_t GetCount() const { return m_iCount; }
    int32_t GetCapacity() const { return m_iCapacity; }
    const T& operator[](int32_t i) const { return m_pItems[i]; }
    T& operator[](int32_t i) { return m_pItems[i]; }

private:
    base::global::CRntString m_sName;
    int32_t m_iCapacity = 0;
    int32_t m_iCount = 0;
    T* m_pItems = nullptr;
};
