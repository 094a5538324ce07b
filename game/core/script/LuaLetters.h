// The script glue's letters as checked families: the argument readers
// (LuaReadArgs) and the pushers (LuaPushResults and the CallLuaFunction calls).
// base/global/FormatLetters.h holds the table of every family.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/global/FormatLetters.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CProps;

// Letters of LuaReadArgs: the targets to fill.
struct SLuaReadLetters {
    static constexpr int Takes(char c) {
        switch (c) {
            case 's':
            case 'i':
            case 'd':
            case 'f':
            case 'b':
            case 'v':
            case 't':
            case 'F':
            case 'I':
            case 'B':
            case 'S': return 1;
            case '_':
            case '|': return 0;
        }
        return -1;
    }
    template <class T>
    static constexpr bool Fits(char c) {
        using base::global::CRntList;
        using base::global::CRntString;
        using D = std::decay_t<T>;
        switch (c) {
            case 's': return std::is_same_v<D, const char**>;
            case 'i': return std::is_same_v<D, int32_t*>;
            case 'd': return std::is_same_v<D, double*>;
            case 'f': return std::is_same_v<D, float*>;
            case 'b': return std::is_same_v<D, bool*>;
            case 'v': return std::is_same_v<D, base::math::CVector3D**>;
            case 't': return std::is_same_v<D, CProps*>;
            case 'F': return std::is_same_v<D, CRntList<float>*>;
            case 'I': return std::is_same_v<D, CRntList<int32_t>*>;
            case 'B': return std::is_same_v<D, CRntList<bool>*>;
            case 'S': return std::is_same_v<D, CRntList<CRntString>*>;
        }
        return false;
    }
};

// Letters of LuaPushResults and the CallLuaFunction calls: the values to push.
struct SLuaPushLetters {
    static constexpr int Takes(char c) {
        return c == 's' || c == 'i' || c == 'd' || c == 'f' || c == 'b' || c == 'v' || c == 't' ? 1 : -1;
    }
    template <class T>
    static constexpr bool Fits(char c) {
        namespace fd = base::global::format_detail;
        using D = std::decay_t<T>;
        switch (c) {
            case 's': return std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_null_pointer_v<D>;
            case 'i': return fd::kIsWord<T>;
            case 'd':
            case 'f': return fd::kIsFloating<T>;
            case 'b': return fd::kIsWord<T> || std::is_same_v<D, bool>;
            case 'v':
                return (fd::kIsFloatPointer<T> && fd::HasAtLeast<T>(3)) || std::is_null_pointer_v<D> ||
                       std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, base::math::CVector3D>;
            case 't': return std::is_same_v<D, CProps*> || std::is_null_pointer_v<D>;
        }
        return false;
    }
};

// Push letters checked against the values' types.
template <class... Args>
using TLuaPushLetters = base::global::TCheckedLetters<SLuaPushLetters, std::type_identity_t<Args>...>;
// Read letters checked against the targets' types.
template <class... Args>
using TLuaReadLetters = base::global::TCheckedLetters<SLuaReadLetters, std::type_identity_t<Args>...>;

// A value as the unchecked pushers take it: a vector as its three floats.
template <class T>
constexpr decltype(auto) LuaPass(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_pointer_v<D> &&
                  std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, base::math::CVector3D>) {
        return value != nullptr ? static_cast<const float*>(&value->x) : static_cast<const float*>(nullptr);
    } else {
        return base::global::format_detail::Pass(std::forward<T>(value));
    }
}
