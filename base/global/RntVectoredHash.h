// CRntVectoredHash: a CRntHash that also lists its elements in a vector in
// insertion order, for indexed iteration.
#pragma once

#include "base/global/RntHash.h"

namespace base::global {

template <class T>
class CRntVectoredHash : public CRntHash<T> {
public:
    using SElement = typename CRntHash<T>::SElement;

    // As CRntHash; the element vector grows by 10.
    explicit CRntVectoredHash(uint32_t uBuckets = 37, bool bCaseSensitive = false,
                              uint32_t uElementTag = mem::E_ALLOC_RNTHASH)
        : CRntHash<T>(uBuckets, bCaseSensitive, uElementTag), m_elements(0, 10) {}
    virtual ~CRntVectoredHash() = default;

    // Inserts into the table, then appends the element to the vector.
    virtual SElement* Insert(const char* pKey, T value) { return Track(CRntHash<T>::Insert(pKey, std::move(value))); }
    // Inserts by a string key, then appends the element to the vector.
    virtual SElement* Insert(const CRntString& sKey, T value) {
        return Track(CRntHash<T>::Insert(sKey, std::move(value)));
    }
    // Removes the element from the vector, then from the table; false when absent.
    virtual bool Remove(const char* pKey) { return RemoveTracked(this->FindByName(pKey)); }
    // Removes by a string key.
    virtual bool Remove(const CRntString& sKey) { return RemoveTracked(this->Find(sKey)); }
    // Removes one element of this table from the vector and the table.
    bool RemoveElement(SElement* pElement) { return RemoveTracked(pElement); }
    // Clears the table and empties the vector.
    virtual void Clear() {
        CRntHash<T>::Clear();
        m_elements.Resize(0);
    }

    // Element i in insertion order (below GetCount).
    SElement* GetElementAt(uint32_t i) const { return m_elements[i]; }
    // The elements in insertion order.
    const CRntVector<SElement*>& GetElements() const { return m_elements; }

private:
    // Lists a new element; one that cannot be listed is taken out again, so both views agree.
    SElement* Track(SElement* e) {
        if (e == nullptr || m_elements.PushBack(e)) return e;
        CRntHash<T>::RemoveElement(e);
        return nullptr;
    }
    bool RemoveTracked(SElement* e) {
        if (e == nullptr) return false;
        m_elements.RemoveValue(e);
        return CRntHash<T>::RemoveElement(e);
    }

    CRntVector<SElement*> m_elements;
};

}  // namespace base::global
