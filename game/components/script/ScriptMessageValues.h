// The check that lets a script's values go into a component message: the
// script names the letters to copy, and they must agree with the letters the
// argument record holds for those values, so that no number's bytes are ever
// read as an address or a text.
#pragma once

#include <cstddef>

// True when pFormat reads the record values described by pRecordLetters
// letter by letter: "s", "f", "b" and "o" each need the same letter, "v"
// needs three "f" (a vector). The format may read fewer values than the
// record holds; a letter of any other kind, or one past the record's
// values, fails.
inline bool ScriptFormatMatchesRecord(const char* pFormat, const char* pRecordLetters) {
    // A missing format or record matches nothing.
    if (pFormat == nullptr || pRecordLetters == nullptr) return false;
    size_t j = 0;
    for (const char* p = pFormat; *p != '\0'; ++p) {
        switch (*p) {
            case 's':
            case 'f':
            case 'b':
            case 'o':
                if (pRecordLetters[j] != *p) return false;
                ++j;
                break;
            case 'v':
                for (int k = 0; k < 3; ++k, ++j) {
                    if (pRecordLetters[j] != 'f') return false;
                }
                break;
            default: return false;
        }
    }
    return true;
}
