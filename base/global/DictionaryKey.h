// The bucket hash of a dictionary key: integers (and enums, pointers) by
// value; other key types (CStrId) provide DictionaryKeyHash found by argument
// lookup.
#pragma once

#include <cstdint>
#include <type_traits>

namespace base::global {

template <class K>
requires(std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>) uint64_t DictionaryKeyHash(K key) {
    if constexpr (std::is_pointer_v<K>) {
        return reinterpret_cast<uintptr_t>(key);
    } else if constexpr (sizeof(K) <= 4) {
        return static_cast<uint32_t>(key);  // a negative key still picks a bucket inside the table
    } else {
        return static_cast<uint64_t>(key);
    }
}

}  // namespace base::global
