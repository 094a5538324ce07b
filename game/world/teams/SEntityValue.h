// SEntityValue: an entity held by weak reference with a value; lists of them
// sort by the value, ascending (a new element goes before equal ones).
#pragma once

#include "base/global/WeakPtr.h"

class CEntity;

template <class T>
struct SEntityValue {
    base::global::CWeakPtr<CEntity> m_Entity;
    T m_value{};

    SEntityValue() = default;
    SEntityValue(const base::global::CWeakPtr<CEntity>& entity, T value) : m_Entity(entity), m_value(value) {}

    // The order of a sorted list: the insertion walks on past every element of smaller value.
    bool operator>(const SEntityValue& other) const { return m_value > other.m_value; }
    // Same entity (the value does not count).
    bool operator==(const SEntityValue& other) const { return m_Entity == other.m_Entity; }
};
