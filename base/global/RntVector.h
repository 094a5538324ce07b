// CRntVector: growable array whose capacity grows linearly by a fixed step
// (never doubling), so sizes stay predictable in the block heaps. Writing
// element i through GrowToIndex makes the count at least i + 1.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "base/global/ContainerMem.h"
#include "base/log/Assert.h"
#include "base/mem/AllocTag.h"

namespace base::global {

template <class T>
class CRntVector {
public:
    // Raw byte copies and zero-filled storage stand in for construction only
    // for element types that allow it.
    static constexpr bool kTrivial = std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>;

    // An empty vector without storage, grow step 10.
    CRntVector() : CRntVector(0, 10) {}
    // Allocates storage of uCapacity elements at once; no allocator means the global one.
    CRntVector(uint32_t uCapacity, uint32_t uGrowBy, mem::IAllocator* pAllocator = nullptr, bool bRawData = false)
        : m_uGrowBy(uGrowBy), m_bFlag(1), m_bRawData(bRawData && kTrivial), m_pAllocator(pAllocator) {
        if (uCapacity > 0 && (m_pData = AllocStorage(uCapacity)) != nullptr) m_uCapacity = uCapacity;
    }
    // Copies the elements in use; the copy has the same capacity, step and allocator.
    CRntVector(const CRntVector& other)
        : m_uGrowBy(other.m_uGrowBy), m_bFlag(1), m_bRawData(other.m_bRawData), m_pAllocator(other.m_pAllocator) {
        CopyFrom(other);
    }
    // Takes the other vector's storage; the other is left empty.
    CRntVector(CRntVector&& other) noexcept
        : m_pData(other.m_pData),
          m_uCount(other.m_uCount),
          m_uCapacity(other.m_uCapacity),
          m_uGrowBy(other.m_uGrowBy),
          m_bFlag(1),
          m_bRawData(other.m_bRawData),
          m_pAllocator(other.m_pAllocator) {
        other.m_pData = nullptr;
        other.m_uCount = other.m_uCapacity = 0;
    }
    // Replaces the contents with a copy of the other vector's elements in use.
    CRntVector& operator=(const CRntVector& other) {
        if (this != &other) {
            FreeStorage(m_pData, m_uCapacity);
            m_pData = nullptr;
            m_uCount = m_uCapacity = 0;
            m_uGrowBy = other.m_uGrowBy;
            m_bRawData = other.m_bRawData;
            m_pAllocator = other.m_pAllocator;
            CopyFrom(other);
        }
        return *this;
    }
    // Destroys class-typed elements and frees the storage.
    virtual ~CRntVector() { FreeStorage(m_pData, m_uCapacity); }

    // Address of element uIndex, growing by whole steps first and raising the
    // count to uIndex + 1; null (nothing changed) when memory is exhausted.
    T* GrowToIndex(uint32_t uIndex) {
        if (uIndex >= m_uCapacity) {
            uint64_t need = uint64_t(uIndex) + 1 - m_uCapacity;
            uint64_t step = m_uGrowBy ? m_uGrowBy : need;  // a zero step grows just far enough
            uint64_t newCap = m_uCapacity + ((need + step - 1) / step) * step;
            if (newCap > 0xFFFFFFFFu || !Reallocate(static_cast<uint32_t>(newCap))) return nullptr;
        }
        if (m_uCount < uIndex + 1) m_uCount = uIndex + 1;
        return &m_pData[uIndex];
    }
    // Appends a copy of value at the count (GrowToIndex of the count); false when exhausted.
    bool PushBack(const T& value) {
        T* p = GrowToIndex(m_uCount);
        if (p == nullptr) return false;
        *p = value;
        return true;
    }
    // Sets the count to n; storage smaller than n is reallocated to exactly n
    // elements. False (nothing changed) when memory is exhausted.
    bool Resize(uint32_t n) {
        if (m_uCapacity < n && !Reallocate(n)) return false;
        if constexpr (!kTrivial) {
            for (uint32_t i = n; i < m_uCount; ++i) m_pData[i] = T();  // let go of what the slots held
        }
        m_uCount = n;
        return true;
    }
    // Removes the first element equal to value, moving later ones down; false when absent.
    bool RemoveValue(const T& value) {
        for (uint32_t i = 0; i < m_uCount; ++i) {
            if (m_pData[i] == value) {
                for (uint32_t j = i + 1; j < m_uCount; ++j) m_pData[j - 1] = std::move(m_pData[j]);
                --m_uCount;
                if constexpr (!kTrivial) m_pData[m_uCount] = T();
                return true;
            }
        }
        return false;
    }

    // Element i (below the count: the caller's responsibility).
    T& operator[](uint32_t i) {
        PROJECT_ASSERT(i < m_uCapacity);
        return m_pData[i];
    }
    const T& operator[](uint32_t i) const {
        PROJECT_ASSERT(i < m_uCapacity);
        return m_pData[i];
    }
    // Elements in use.
    uint32_t GetCount() const { return m_uCount; }
    // Elements the storage holds.
    uint32_t GetCapacity() const { return m_uCapacity; }
    // Elements added to the capacity at each growth.
    uint32_t GetGrowBy() const { return m_uGrowBy; }
    // True when storage is zero-filled and moved by byte copies.
    bool IsRawData() const { return m_bRawData != 0; }
    // The storage, null before the first allocation.
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    // The storage allocator; null means the global one.
    mem::IAllocator* GetAllocator() const { return m_pAllocator; }

    // Range-for over the elements in use.
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_uCount; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_uCount; }

private:
    // New storage of n elements, every slot zeroed or default-constructed.
    T* AllocStorage(uint32_t n) {
        uint64_t bytes = uint64_t(n) * sizeof(T);
        if (bytes > 0xFFFFFFFFu) return nullptr;  // a size that does not fit fails instead of wrapping
        void* p =
            detail::AllocFrom(m_pAllocator, static_cast<size_t>(bytes), mem::AlignFor<T>(), mem::E_ALLOC_RNTVECTOR);
        if (p == nullptr) return nullptr;
        T* items = static_cast<T*>(p);
        if constexpr (kTrivial) {
            std::memset(p, 0, static_cast<size_t>(bytes));
        } else {
            for (uint32_t i = 0; i < n; ++i) ::new (&items[i]) T();
        }
        return items;
    }
    void FreeStorage(T* items, uint32_t n) {
        if (items == nullptr) return;
        if constexpr (!kTrivial) {
            for (uint32_t i = n; i > 0; --i) items[i - 1].~T();
        }
        detail::FreeTo(m_pAllocator, items);
    }
    bool Reallocate(uint32_t newCap) {
        T* items = AllocStorage(newCap);
        if (items == nullptr) return false;
        if (m_pData != nullptr) {
            if constexpr (kTrivial) {
                if (m_bRawData) {
                    std::memcpy(static_cast<void*>(items), m_pData, size_t(m_uCapacity) * sizeof(T));
                } else {
                    for (uint32_t i = 0; i < m_uCount; ++i) items[i] = m_pData[i];
                }
            } else {
                for (uint32_t i = 0; i < m_uCount; ++i) items[i] = std::move(m_pData[i]);
            }
        }
        FreeStorage(m_pData, m_uCapacity);
        m_pData = items;
        m_uCapacity = newCap;
        return true;
    }
    void CopyFrom(const CRntVector& other) {
        if (other.m_uCapacity == 0) return;
        m_pData = AllocStorage(other.m_uCapacity);
        if (m_pData == nullptr) return;
        m_uCapacity = other.m_uCapacity;
        m_uCount = other.m_uCount;
        for (uint32_t i = 0; i < m_uCount; ++i) m_pData[i] = other.m_pData[i];
    }

    T* m_pData = nullptr;
    uint32_t m_uCount = 0;
    uint32_t m_uCapacity = 0;
    uint32_t m_uGrowBy;
    uint8_t m_bFlag;     // set by every constructor, read by nothing here
    uint8_t m_bRawData;  // 1: zero-filled storage and byte copies
    mem::IAllocator* m_pAllocator;
};

}  // namespace base::global
