// ILifeTracker: tells whether the object a handler connection is tied to
// still lives; CObjectLifeTracker<T>: the tracker of a typed object, through
// a counted reference on its weak-reference record.
#pragma once

#include "base/global/WeakPtr.h"
#include "game/core/types/TypedObject.h"

namespace GUI {

class ILifeTracker {
public:
    ILifeTracker() = default;
    ILifeTracker(const ILifeTracker&) = delete;
    ILifeTracker& operator=(const ILifeTracker&) = delete;
    virtual ~ILifeTracker() = default;
    // True while the tracked object lives.
    virtual bool IsAlive() = 0;
};

template <class T>
class CObjectLifeTracker : public ILifeTracker {
public:
    // Takes a reference on the object's record (made on first use).
    explicit CObjectLifeTracker(T* pObject) : m_pObject(pObject) {
        if (pObject != nullptr) m_ref.Assign(pObject->GetWeakRefTarget());
    }

    // The record still points to the object.
    bool IsAlive() override { return m_pObject != nullptr && m_ref.Get() == m_pObject; }

private:
    // Compared only, never followed.
    CTypedObject* m_pObject;
    base::global::CWeakPtr<CTypedObject> m_ref;
};

}  // namespace GUI
