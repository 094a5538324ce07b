// SScriptCallArgs: the argument record of a script method call on an entity or
// display-object reference: one letter per stored field (b, f, s, o) and the
// fields themselves in stream form, read back by the letters.
#pragma once

#include "base/file/RntFile.h"
#include "base/mem/AllocTag.h"

struct SScriptCallArgs {
    // Size of the letters field, its terminator included.
    static constexpr int kLetterSize = 16;
    // Most letters the field holds.
    static constexpr int kMaxLetters = kLetterSize - 1;

    // No letters, an empty stream.
    SScriptCallArgs() : m_szLetters{}, m_values(base::mem::E_ALLOC_LUA) {}

    char m_szLetters[kLetterSize];
    base::file::CRntFile m_values;
};
