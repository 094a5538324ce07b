// The version text shown by the front end: "v<major>.<minor>.<build>", with the
// version letter in front of the major number unless it is a blank (or NUL).
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a version text buffer.
constexpr size_t kVersionTextSize = 64;

// Formats the version text into pOut (cut to fit; always NUL-ended).
void FormatVersionText(char cLetter, int32_t iMajor, int32_t iMinor, int32_t iBuild, char* pOut, size_t uSize);
