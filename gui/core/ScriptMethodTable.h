// A display object's own script methods: a table of names, argument letters
// and the object's code for each, and the look-up every display object does
// before it hands a call to its base.
#pragma once

#include <cstddef>
#include <cstring>

#include "base/global/RntString.h"
#include "game/core/script/SScriptCallArgs.h"

namespace GUI {

template <class E>
struct SScriptMethod {
    const char* szName;
    const char* szLetters;
    E eMethod;
};

enum class EScriptMethodMatch {
    E_NOT_OURS,  // an unknown name, or other letters: the base's call
    E_PROBE,     // a known name asked without arguments: the method exists
    E_CALL,      // a known name with its letters
};

// Finds the method of the name (the last of that name wins) and says what the call is.
template <class E, std::size_t N>
EScriptMethodMatch MatchScriptMethod(const SScriptMethod<E> (&methods)[N], const base::global::CRntString& sName,
                                     const SScriptCallArgs* pArgs, const SScriptMethod<E>*& pMethod) {
    pMethod = nullptr;
    for (const SScriptMethod<E>& method : methods)
        if (std::strcmp(sName.CStr(), method.szName) == 0) pMethod = &method;
    if (pMethod == nullptr) return EScriptMethodMatch::E_NOT_OURS;  // a method of another class
    if (pArgs == nullptr) return EScriptMethodMatch::E_PROBE;       // a probe asks only whether the method exists
    if (std::strcmp(pArgs->m_szLetters, pMethod->szLetters) != 0) return EScriptMethodMatch::E_NOT_OURS;
    return EScriptMethodMatch::E_CALL;
}

}  // namespace GUI
