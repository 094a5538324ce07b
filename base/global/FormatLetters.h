// Compile-time checks of letter-driven argument lists. A typed front end takes
// its letters as a TCheckedLetters, built by the compiler when the letters are
// a constant: each letter is checked against the type of its argument, and a
// mismatch, a missing or extra argument or an unknown letter stops the build.
// Letters made at run time go through the families' unchecked calls.
//
// What each letter means in each family (one argument per letter, unless "-"):
//
//   letter  stream write       stream read        script args read   script push / call
//           (CRntFile)         (CRntFile)         (LuaReadArgs)      (LuaPushResults, CallLuaFunction)
//   s       const char*        char[128]          const char**       const char* (null: nil)
//   i       4-byte integer     int32_t*           int32_t*           4-byte integer or enum
//   f       float, double      float*             float*             float, double
//   d       -                  -                  double*            float, double
//   b       integer, bool      1-byte integer*    bool*              integer, bool (true above 0)
//   c       char               char*              -                  -
//   v       const float[3]     float[3]           CVector3D**        const float[3], CVector3D*
//   o       any pointer        pointer*           -                  -
//   t       -                  -                  CProps*            CProps*
//   F I B S -                  -                  CRntList<float / int32_t / bool / CRntString>*
//   _       -                  -                  skips one argument, takes none
//   |       -                  -                  the rest is optional, takes none
//
// A family is a struct with two constexpr members:
//   static constexpr int Takes(char c);      1 the letter takes an argument, 0 none, -1 unknown
//   template <class T> static constexpr bool Fits(char c);   T: the argument's declared type
#pragma once

#include <cstddef>
#include <type_traits>

namespace base::global {

// Called only where a check fails: the compiler names the function in its error.
void FormatLetterDoesNotFitItsArgument();
void FormatLetterIsUnknown();
void FormatLettersNeedMoreArguments();
void FormatLettersHaveTooFewLetters();

namespace format_detail {

// Pointer-like argument types: arrays and functions decay, references and cv go.
template <class T>
using TDecayed = std::decay_t<T>;

template <class T>
inline constexpr bool kIsFloatPointer =
    std::is_pointer_v<TDecayed<T>>&& std::is_same_v<std::remove_cv_t<std::remove_pointer_t<TDecayed<T>>>, float>;

// True when T is not an array, or an array of at least uCount elements.
template <class T>
constexpr bool HasAtLeast(std::size_t uCount) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_array_v<U>) return std::extent_v<U> >= uCount;
    else return true;
}

template <class T>
inline constexpr bool kIsWord =
    (std::is_integral_v<std::remove_cvref_t<T>> ||
     std::is_enum_v<std::remove_cvref_t<T>>)&&!std::is_same_v<std::remove_cvref_t<T>, bool> &&
    sizeof(std::remove_cvref_t<T>) <= 4;

template <class T>
inline constexpr bool kIsFloating = std::is_floating_point_v<std::remove_cvref_t<T>>;

// A writable pointer to exactly the type Target.
template <class T, class Target>
inline constexpr bool kIsTargetOf =
    std::is_pointer_v<TDecayed<T>>&& std::is_same_v<std::remove_pointer_t<TDecayed<T>>, Target>;

// An argument as the unchecked variadic call takes it: enums as their integer,
// null as a null pointer, the rest unchanged (arrays decay on the way).
template <class T>
constexpr decltype(auto) Pass(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) return static_cast<std::underlying_type_t<U>>(value);
    else if constexpr (std::is_null_pointer_v<U>) return static_cast<void*>(nullptr);
    else return std::forward<T>(value);
}

}  // namespace format_detail

// Letters checked against the argument types Args of one family.
template <class Family, class... Args>
class TCheckedLetters {
public:
    // Checks the letters; only constant letters can be checked.
    template <class Text>
    requires std::is_convertible_v<const Text&, const char*>
    consteval TCheckedLetters(const Text& letters) : m_pLetters(letters) {
        constexpr std::size_t kCount = sizeof...(Args);
        bool (*const apFits[kCount + 1])(char) = {&Family::template Fits<Args>..., nullptr};
        std::size_t uArgument = 0;
        for (const char* p = m_pLetters; *p != '\0'; ++p) {
            const int iTakes = Family::Takes(*p);
            if (iTakes < 0) FormatLetterIsUnknown();
            if (iTakes == 0) continue;
            if (uArgument >= kCount) FormatLettersNeedMoreArguments();
            if (!apFits[uArgument](*p)) FormatLetterDoesNotFitItsArgument();
            ++uArgument;
        }
        if (uArgument != kCount) FormatLettersHaveTooFewLetters();
    }

    // The letters.
    const char* Get() const { return m_pLetters; }

private:
    const char* m_pLetters;
};

}  // namespace base::global
