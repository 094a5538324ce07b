// The stream's format letters as checked families (see base/global/FormatLetters.h
// for the table of every family).
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/global/FormatLetters.h"

namespace base::file {

// Letters of CRntFile::WriteFormat: the values to write.
struct SFileWriteLetters {
    // Each known letter takes one argument and -1 marks the rest. The set must match the cases in
    // WriteFormatUnchecked, which fetches one argument for each of them.
    static constexpr int Takes(char c) {
        return c == 's' || c == 'i' || c == 'f' || c == 'b' || c == 'c' || c == 'v' || c == 'o' ? 1 : -1;
    }
    template <class T>
    static constexpr bool Fits(char c) {
        namespace fd = base::global::format_detail;
        using D = fd::TDecayed<T>;
        switch (c) {
            case 's': return std::is_same_v<D, const char*> || std::is_same_v<D, char*>;
            case 'i': return fd::kIsWord<T>;
            case 'f': return fd::kIsFloating<T>;
            // A bool is accepted here but not for i, whose test is the word one alone.
            case 'b': return fd::kIsWord<T> || std::is_same_v<std::remove_cvref_t<T>, bool>;
            case 'c': return std::is_same_v<std::remove_cvref_t<T>, char>;
            // The writer copies 12 bytes through the pointer, hence at least three floats.
            case 'v': return fd::kIsFloatPointer<T> && fd::HasAtLeast<T>(3);
            case 'o': return std::is_pointer_v<D> || std::is_null_pointer_v<D>;
        }
        return false;
    }
};

// Letters of CRntFile::ReadFormat: the targets to fill.
struct SFileReadLetters {
    // Shares the writer's letters, so a record can be read back with the format that wrote it.
    static constexpr int Takes(char c) { return SFileWriteLetters::Takes(c); }
    template <class T>
    static constexpr bool Fits(char c) {
        namespace fd = base::global::format_detail;
        using D = fd::TDecayed<T>;
        // Reading stores through the argument, so only pointers and arrays that decay to them can
        // be targets.
        if constexpr (!std::is_pointer_v<D>) {
            return false;
        } else {
            using P = std::remove_pointer_t<D>;
            // These cannot be stored into as data. They are discarded before the sizeof tests
            // below, which would not compile for void or function types.
            if constexpr (std::is_const_v<P> || std::is_void_v<P> || std::is_function_v<P>) {
                return false;
            } else {
                // bool is left out because a stored byte can hold values other than 0 and 1.
                constexpr bool kIsByte = std::is_integral_v<P> && !std::is_same_v<P, bool> && sizeof(P) == 1;
                constexpr bool kIsWord =
                    (std::is_integral_v<P> || std::is_enum_v<P>)&&!std::is_same_v<P, bool> && sizeof(P) == 4;
                switch (c) {
                    // Must equal CRntFile::kTextFieldSize, since ReadString may fill that many
                    // bytes whatever the text's length.
                    case 's': return std::is_same_v<P, char> && fd::HasAtLeast<T>(128);
                    case 'i': return kIsWord;
                    case 'f': return std::is_same_v<P, float>;
                    case 'b':
                    case 'c': return kIsByte;
                    case 'v': return std::is_same_v<P, float> && fd::HasAtLeast<T>(3);
                    // The target must itself be a pointer variable, because a whole address is
                    // stored into it.
                    case 'o': return std::is_pointer_v<P>;
                }
                return false;
            }
        }
    }
};

}  // namespace base::file
