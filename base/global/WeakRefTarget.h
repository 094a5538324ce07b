// CWeakRefTarget: the shared record behind weak pointers to one object. The
// owner creates it on first demand (tag E_ALLOC_APP), holds one reference, and
// when it dies clears the object and drops its reference; the record lives on
// until the last CWeakPtr lets go.
#pragma once

#include "base/global/RefCounter.h"

namespace base::global {

template <class T>
class CWeakRefTarget : public CRefCounter {
public:
    // A target of pObject with no reference yet.
    explicit CWeakRefTarget(T* pObject) : m_pObject(pObject) {}

    // The object, null once it died.
    T* GetObject() const { return m_pObject; }
    // Marks the object as dead (the owner calls it as it dies).
    void ClearObject() { m_pObject = nullptr; }
    // Points the target at an object.
    void SetObject(T* pObject) { m_pObject = pObject; }

private:
    T* m_pObject;
};

}  // namespace base::global
