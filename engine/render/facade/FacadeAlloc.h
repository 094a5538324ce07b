// The facade's object creation: memory from the global allocator under the
// render items' tag, the object built in place, the memory freed again when
// the constructor throws.
#pragma once

#include <new>
#include <utility>

#include "base/log/Assert.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"

namespace engine::render::facade {

template <class T, class... Args>
T* NewRenderObject(Args&&... args) {
    void* p = base::mem::MemAlloc(sizeof(T), base::mem::AlignFor<T>(), base::mem::E_ALLOC_GRX);
    PROJECT_GUARD(p != nullptr, "render", nullptr);
    try {
        return ::new (p) T(std::forward<Args>(args)...);
    } catch (...) {
        base::mem::MemFree(p);
        throw;
    }
}

}  // namespace engine::render::facade
