// CWeakPtr: a reference to an object that may die first. It holds a counted
// reference to the object's CWeakRefTarget and reads null once the object died.
#pragma once

#include "base/global/WeakRefTarget.h"

namespace base::global {

template <class T>
class CWeakPtr {
public:
    // A pointer to nothing.
    CWeakPtr() = default;
    // A pointer through the given target (may be null).
    explicit CWeakPtr(CWeakRefTarget<T>* pTarget) { Assign(pTarget); }
    // Shares the other's target.
    CWeakPtr(const CWeakPtr& other) { Assign(other.m_pTarget); }
    // Takes the other's reference; the other points at nothing.
    CWeakPtr(CWeakPtr&& other) noexcept : m_pTarget(other.m_pTarget) { other.m_pTarget = nullptr; }
    // Shares the other's target.
    CWeakPtr& operator=(const CWeakPtr& other) {
        Assign(other.m_pTarget);
        return *this;
    }
    // Drops the reference.
    ~CWeakPtr() { Assign(nullptr); }

    // Points at a new target: adds a reference to it and drops the old one
    // (releasing the old target when that was its last reference).
    void Assign(CWeakRefTarget<T>* pTarget) {
        if (pTarget == m_pTarget) return;
        if (pTarget) pTarget->AddRef();
        CWeakRefTarget<T>* old = m_pTarget;
        m_pTarget = pTarget;
        if (old) old->DropRef();
    }
    // Points at nothing.
    void Reset() { Assign(nullptr); }
    // The object, or null when there is no target or the object died.
    T* Get() const { return m_pTarget ? m_pTarget->GetObject() : nullptr; }
    // Member access through Get (null once the object died).
    T* operator->() const { return Get(); }
    // The target, may be null.
    CWeakRefTarget<T>* GetTarget() const { return m_pTarget; }

    // Two pointers are equal when they share a target.
    bool operator==(const CWeakPtr& other) const { return m_pTarget == other.m_pTarget; }

private:
    CWeakRefTarget<T>* m_pTarget = nullptr;
};

}  // namespace base::global
