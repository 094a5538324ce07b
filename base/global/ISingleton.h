// ISingleton: base of every lazily created manager. The getter creates the
// instance on first use from the global allocator (tag E_ALLOC_APP); its owner
// destroys it explicitly at shut-down. Not locked: managers are created on
// the main thread. A derived class with a private constructor befriends
// ISingleton<T>.
#pragma once

#include <new>

#include "base/mem/Memory.h"

namespace base::global {

template <class T>
class ISingleton {
public:
    // The instance, created on first use; null when memory is exhausted.
    static T* GetInstance() {
        if (s_pInstance == nullptr) {
            void* p = mem::MemAlloc(sizeof(T), mem::AlignFor<T>(), mem::E_ALLOC_APP);
            if (p != nullptr) s_pInstance = ::new (p) T();
        }
        return s_pInstance;
    }
    // The instance, or null when none exists (creates nothing).
    static T* GetInstancePtr() { return s_pInstance; }
    // Destroys the instance and clears the pointer, so a later getter builds a new one.
    static void DestroyInstance() {
        T* p = s_pInstance;
        if (p == nullptr) return;
        s_pInstance = nullptr;
        p->~T();
        mem::MemFree(p);
    }

protected:
    ISingleton() = default;
    ~ISingleton() = default;

    static inline T* s_pInstance = nullptr;
};

}  // namespace base::global
